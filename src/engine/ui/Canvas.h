#pragma once
#include <cstdint>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Vector.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Scene;

// The root of a user-interface tree, drawn over the world (overlay).
//
// Scaling: the reference resolution is scaled by the smaller of the width and height ratios
// of the screen to it, so the whole reference area is always visible. With letterbox on
// (the default) the canvas is exactly that scaled area, centred; the rest of the screen is
// bars where no widget draws or takes a touch. With letterbox off the canvas grows in the
// spare direction to cover the screen (its size in canvas units is then screen / scale).
//
// Sorting: canvases draw by sortOrder, low first; equal orders draw in hierarchy order.
// A Canvas below another canvas is placed by its RectTransform like any other object; with
// overrideSorting it draws and takes touches as a layer of its own at its sortOrder (the
// drop-down list uses this to float above everything), otherwise it is part of its parent.
class Canvas final : public ComponentOf<Canvas> {
 public:
  static constexpr Tag EXACT_TAG = TAG_CANVAS;
  Canvas() { AddTag(EXACT_TAG); }

  static constexpr float REFERENCE_WIDTH = 1242;
  static constexpr float REFERENCE_HEIGHT = 2688;

  enum class RenderMode { ScreenSpaceOverlay };

  Vector2 referenceResolution{REFERENCE_WIDTH, REFERENCE_HEIGHT};
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortOrder = 0;
  bool letterbox = true;
  bool overrideSorting = false;  // nested canvases only

  // Screen pixels per canvas unit (of the root canvas this one belongs to).
  float scaleFactor() const;
  // This canvas's area on the screen, in pixels.
  UiRect screenRect() const;
  // Size in canvas units (the reference resolution when letterboxed).
  Vector2 canvasSize() const;
  // The area in its own canvas units: origin 0, canvasSize (root canvases).
  UiRect canvasRect() const {
    const Vector2 size = canvasSize();
    return {0, 0, size.x, size.y};
  }

  bool isRootCanvas() const;
  Canvas* rootCanvas() const;
  // The sort order this canvas draws with: its own as a root or an override, else its root's.
  int effectiveSortOrder() const;
  // A layer: a root canvas, or a nested one with overrideSorting.
  bool isLayer() const { return isRootCanvas() || overrideSorting; }

  // Enabled canvases of the scene that are layers, in drawing order (bottom first). Kept
  // between calls while no canvas is switched, no sort order or overrideSorting changes, the
  // tree keeps its shape and no layer's object or ancestor moves among its siblings.
  static void Layers(const Scene& scene, std::vector<Canvas*>& out);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  // The root canvas as found at the scene's structure version rootVersion_.
  mutable Canvas* root_ = nullptr;
  mutable std::uint64_t rootVersion_ = 0;
  mutable const Scene* rootScene_ = nullptr;

  // The same for a root canvas, without looking for the root again.
  float RootScaleFactor() const;
  Vector2 RootCanvasSize(float scale) const;
};

}  // namespace engine
