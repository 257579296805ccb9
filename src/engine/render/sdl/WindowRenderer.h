#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/sdl/WorldLine.h"
#include "engine/render/sdl/WindowViewport.h"

namespace engine {

struct DrawStats;

// The game's window: portrait, resizable, the picture letterboxed to the reference canvas
// (1242 x 2688) with black bars on the spare sides. Each Render draws the scene into the
// picture and presents it (vsync where the driver offers it). While it renders, the engine's
// Screen is the picture's size in pixels.
class WindowRenderer : public Renderer {
 public:
  static constexpr int DEFAULT_WIDTH = 414;
  static constexpr int DEFAULT_HEIGHT = 896;

  struct Options {
    std::string title = "Driftline";
    int width = DEFAULT_WIDTH;  // window points
    int height = DEFAULT_HEIGHT;
    bool vsync = true;
    std::filesystem::path spritesFolder;  // empty: the packaged sprites
  };

  // nullptr (and *error set) when SDL's video or a renderer cannot start.
  static std::unique_ptr<WindowRenderer> Open(const Options& options, std::string* error = nullptr);
  ~WindowRenderer() override;
  WindowRenderer(const WindowRenderer&) = delete;
  WindowRenderer& operator=(const WindowRenderer&) = delete;

  void Render(Scene& scene, const Camera* camera) override;
  // Lines to draw among the world sprites (the game's fishing line).
  void SetWorldLineSource(WorldLineSource source);

  // The picture's place in the window now (mouse and touch positions map through it).
  WindowViewport viewport() const;
  bool vsync() const;
  std::string rendererName() const;
  const DrawStats& stats() const;
  // The SDL window id, so that events can be told apart.
  unsigned windowId() const;

 private:
  WindowRenderer();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
