#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/render/sdl/WorldLine.h"

namespace engine {
class Engine;
}

// The scene the app shows in its window, screenshot or headless run.
class ShownScene {
 public:
  virtual ~ShownScene() = default;
  virtual engine::Engine& engine() = 0;
  // Lines the renderer draws among the world sprites.
  virtual engine::WorldLineSource worldLines() const { return {}; }
  // A scripted tap at a screen point (pixels, origin bottom-left) in the next frame.
  virtual void Tap(float x, float y) { (void)x; (void)y; }
  // The run ends: the pause path runs before anything is torn down.
  virtual void Close() {}
};

struct SceneChoice {
  bool demo = false;                 // the engine demo instead of the game
  std::filesystem::path dataFolder;  // the player's, or a temporary one
  std::filesystem::path assetsFolder;
  std::uint32_t seed = 1;
};

// The composed game (src/game) or the engine demo (app/DemoScene).
std::unique_ptr<ShownScene> MakeShownScene(const SceneChoice& choice);
