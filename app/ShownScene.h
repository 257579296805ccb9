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
  virtual engine::Engine& Engine() = 0;
  // One frame of `seconds` of game time.
  virtual void Frame(double seconds);
  // Lines the renderer draws among the world sprites.
  virtual engine::WorldLineSource WorldLines() const { return {}; }
  // A scripted tap at a screen point (pixels, origin bottom-left) in the next frame.
  virtual void Tap(float x, float y) {
    (void)x;
    (void)y;
  }
  // The run ends: the pause path runs before anything is torn down.
  virtual void Close() {}
};

struct SceneChoice {
  bool demo = false;  // the engine demo instead of the game
  std::filesystem::path dataFolder;  // the player's, or a temporary one
  std::filesystem::path assetsFolder;
  std::uint32_t seed = 1;
  bool temporaryPlayer = false;  // dataFolder is a fresh temporary player's
  // A wall clock that moves with the frames instead of the system clock, so that what the
  // game shows depends on the frames, not on how fast the machine runs them. A temporary
  // player starts on the autoplay's fixed morning; a player's own data at the real time, so
  // that the dates it keeps stay in its present.
  bool frameClock = false;
  // The store's payment sheet and the ad service's video panel drawn for the player to
  // answer; headless, their outcomes are scripted.
  bool servicePanels = false;
};

// The composed game (src/game) or the engine demo (app/DemoScene).
std::unique_ptr<ShownScene> MakeShownScene(const SceneChoice& choice);
