#pragma once
#include <functional>

#include "engine/scene/Component.h"
#include "primitives/GameEvents.h"
#include "primitives/StringVariable.h"

namespace engine {
class GameObject;
}

namespace driftline {

class DynamicPoolSO;
class FishCollection;
class GameStateSO;
class NewFishDiscoverySO;
class PerkCollection;
class PlayerPrefSO;

// Starts the game when the scene starts: resets the shared state, indexes the catalogues,
// loads the profile, then lets the managers and the fishing scene initialise.
class Preloader : public engine::ComponentOf<Preloader> {
 public:
  GameStateSO* gameStateSO = nullptr;
  DynamicPoolSO* dynamicPoolSO = nullptr;
  FishCollection* fishCollection = nullptr;
  PerkCollection* perkCollection = nullptr;
  // The follower, environment and gem-pack catalogues join here as they come; each is
  // indexed in this order: followers, fish, environments, perks, gem packs.
  const StringVariable* messageMenuID = nullptr;
  const StringVariable* syncDataMenuID = nullptr;
  PlayerPrefSO* playerPrefSO = nullptr;
  NewFishDiscoverySO* newFishDiscoverySO = nullptr;

  GameEvent* initManagersEvent = nullptr;
  GameEvent* initSceneEvent = nullptr;
  BoolGameEvent* networkGetVersionEvent = nullptr;
  BoolGameEvent* networkRefreshTokenEvent = nullptr;
  BoolGameEvent* networkGetMeEvent = nullptr;
  GameEvent* preloadCompleteEvent = nullptr;
  StringGameEvent* openMenuEvent = nullptr;
  StringMessageMenuDataGameEvent* openMenuWithDataEvent = nullptr;
  BoolGameEvent* networkSaveMeEvent = nullptr;
  GameEvent* refreshPlayerInfoEvent = nullptr;
  engine::GameObject* loadingText = nullptr;

  // The device keeps the screen on while the game runs; set by the platform layer.
  std::function<void()> keepScreenOn;

  // The start-up steps, in order. Runs once, when the scene starts.
  void StartUp();

 protected:
  void Start() override { StartUp(); }
};

}  // namespace driftline
