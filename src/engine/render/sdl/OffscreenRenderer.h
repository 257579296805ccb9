#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/sdl/WorldLine.h"

namespace engine {

struct DrawStats;

// Draws frames into an image in memory with SDL's software renderer: screenshots and tests,
// no display needed. While it renders, the engine's Screen is the image's size.
class OffscreenRenderer : public Renderer {
 public:
  struct Pixel {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    bool operator==(const Pixel&) const = default;
  };

  static std::filesystem::path DefaultSpritesFolder();

  // Sets Screen to width x height at once, so a scene built next lays out for the image.
  OffscreenRenderer(int width, int height, std::filesystem::path spritesFolder = DefaultSpritesFolder());
  ~OffscreenRenderer() override;
  OffscreenRenderer(const OffscreenRenderer&) = delete;
  OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

  // False when the image or the renderer could not be made (error() says why); Render then
  // does nothing.
  bool ok() const;
  const std::string& error() const;

  // What shows where no sprite or widget draws.
  void SetClearColor(Color color);

  void Render(Scene& scene, const Camera* camera) override;
  // Lines to draw among the world sprites (the game's fishing line).
  void SetWorldLineSource(WorldLineSource source);

  int width() const;
  int height() const;
  int framesRendered() const;
  const DrawStats& stats() const;
  // Work done so far by the caches: sprite files read or rasterised, labels laid out.
  int spriteLoads() const;
  int textLayouts() const;

  // The pixel at a screen point (origin bottom-left, like touches); transparent black outside.
  Pixel PixelAt(int x, int y) const;
  // Writes the last frame as a PNG; false (with error()) when it cannot.
  bool SavePng(const std::filesystem::path& file);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
