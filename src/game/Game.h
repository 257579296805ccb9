#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/frame/Engine.h"
#include "engine/input/ScriptedInput.h"
#include "game/Assets.h"
#include "game/SceneryBuilder.h"

namespace engine {
class Camera;
class Canvas;
class Clock;
class Physics2D;
class GameObject;
class ScopedClock;
}  // namespace engine

namespace driftline {

class AccountMenu;
class BaitController;
class BirdAdsConfirmationMenu;
class BirdController;
class IdleGoldMenu;
class FishingLine;
class FollowerManager;
class FollowerMenu;
class HookedFish;
struct GameAnimations;
class GameScene;
class InGameUi;
class MenuManager;
class MessageMenu;
class NetworkManager;
class PerksManager;
class PlayerController;
class Preloader;
class VideoAdsManager;
class IapManager;
class SyncDataMenu;

// The components of the composed scene that tests, the autoplay and the app reach for.
struct SceneParts {
  engine::Camera* camera = nullptr;
  engine::Canvas* hudCanvas = nullptr;
  Preloader* preloader = nullptr;
  MenuManager* menuManager = nullptr;
  GameScene* gameScene = nullptr;
  PerksManager* perksManager = nullptr;
  PlayerController* playerController = nullptr;
  BaitController* baitController = nullptr;
  FishingLine* fishingLine = nullptr;
  HookedFish* hookedFish = nullptr;
  InGameUi* inGameUi = nullptr;
  MessageMenu* messageMenu = nullptr;
  engine::GameObject* alpaca = nullptr;
  engine::Transform* alpacanDamageHolder = nullptr;
  engine::GameObject* loadingText = nullptr;
  BirdController* bird = nullptr;
  BirdAdsConfirmationMenu* birdAdsConfirmationMenu = nullptr;
  IdleGoldMenu* idleGoldMenu = nullptr;
  VideoAdsManager* videoAdsManager = nullptr;
  IapManager* iapManager = nullptr;
  NetworkManager* networkManager = nullptr;
  SyncDataMenu* syncDataMenu = nullptr;
  AccountMenu* accountMenu = nullptr;
  SceneryParts scenery;
  FollowerManager* followerManager = nullptr;
  FollowerMenu* followerMenu = nullptr;
};

// The whole game for one run: the assets and the scene built in code, on an engine whose
// input is scripted (tests, autoplay) or handed in (the window). The first frame starts
// the game (the Preloader's start-up steps).
//
// Time, Input and the clock are process-wide: one Game at a time.
class Game {
 public:
  // clock: the wall clock for the run (nullptr: the system clock); seed: the generator's.
  Game(const std::filesystem::path& dataFolder, const std::filesystem::path& assetsFolder, engine::Clock* clock,
       std::uint32_t seed, const ServerChoice& server = {});
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  void Frame(double seconds) { engine_->Frame(seconds); }
  // The app is closing: the pause path runs first (the last-online time is stamped, the
  // record saved), as when the app goes to the background; frames stop. Also run by the
  // destructor, so a game never ends without it.
  void Close() { engine_->SetPaused(true); }

  engine::Engine& Engine() { return *engine_; }
  engine::Scene& Scene() { return engine_->scene(); }
  // The scripted input the engine reads unless another source is set on the engine.
  engine::ScriptedInput& Input() { return input_; }
  driftline::Assets& Assets() { return *assets_; }
  const SceneParts& Parts() const { return parts_; }

 private:
  std::unique_ptr<engine::ScopedClock> scopedClock_;
  std::unique_ptr<driftline::Assets> assets_;  // outlives the scene: channels and profile
  std::unique_ptr<GameAnimations> animations_;
  engine::ScriptedInput input_;
  std::unique_ptr<engine::Physics2D> physics_;  // outlives the scene: colliders leave it
  std::unique_ptr<engine::Engine> engine_;
  SceneParts parts_;
};

}  // namespace driftline
