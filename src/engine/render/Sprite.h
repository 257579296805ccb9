#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "engine/scene/Vector.h"

namespace engine {

// A named image from assets/sprites (SVG or PNG). The engine only needs its size and pivot;
// the window renderer loads the pixels from `path` when it first draws it.
//   pixelSize:     the image's width and height in pixels
//   pixelsPerUnit: image pixels per world unit (our art is drawn at 160)
//   pivot:         the point that sits on the object's position, as fractions of the image,
//                  (0, 0) bottom-left, (0.5, 0.5) the centre, (1, 1) top-right
class Sprite {
 public:
  static constexpr float DEFAULT_PIXELS_PER_UNIT = 160;

  std::string name;
  std::string path;  // relative to assets/sprites, e.g. "fish/pacific_day_0.svg"
  Vector2 pixelSize;
  float pixelsPerUnit = DEFAULT_PIXELS_PER_UNIT;
  Vector2 pivot{0.5f, 0.5f};

  Sprite() = default;
  Sprite(std::string spriteName, std::string assetPath, Vector2 imagePixels,
         float pixelsPerWorldUnit = DEFAULT_PIXELS_PER_UNIT, Vector2 pivotFraction = {0.5f, 0.5f});

  // Size in world units at scale 1; zero when pixelsPerUnit is not positive.
  Vector2 worldSize() const;

  // Art tools give pivots in image pixels from the top-left corner; this turns one into
  // the fraction form above.
  static Vector2 PivotFromImagePixels(Vector2 imagePixels, Vector2 pointFromTopLeft);

  // The pixel size written in an image file: the width/height attributes of an SVG root
  // element (plain numbers or "px") or the header of a PNG. Empty when unreadable.
  static std::optional<Vector2> ReadImageSize(const std::filesystem::path& file);
};

}  // namespace engine
