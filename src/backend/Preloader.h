#pragma once
#include <functional>

#include "engine/scene/Component.h"
#include "primitives/GameEvents.h"
#include "primitives/StringVariable.h"

namespace engine {
class GameObject;
}

namespace driftline {

class ChannelCatalogue;
class DynamicPoolSO;
class FishCollection;
class ModelCatalogue;
class GameStateSO;
class NewFishDiscoverySO;
class PerkCollection;
class PlayerPrefSO;

// Starts the game when the scene starts: resets the shared state, indexes the catalogues,
// loads the profile, then lets the managers and the fishing scene initialise.
class Preloader : public engine::ComponentOf<Preloader> {
 public:
  // What it cannot work without, passed at construction.
  struct References {
    GameStateSO* gameStateSO = nullptr;
    DynamicPoolSO* dynamicPoolSO = nullptr;
    ModelCatalogue* followerCollection = nullptr;
    FishCollection* fishCollection = nullptr;
    PerkCollection* perkCollection = nullptr;
    PlayerPrefSO* playerPrefSO = nullptr;
    NewFishDiscoverySO* newFishDiscoverySO = nullptr;
    GameEvent* initManagersEvent = nullptr;
    GameEvent* initSceneEvent = nullptr;
  };
  explicit Preloader(const References& required);

  GameStateSO* const gameStateSO;
  DynamicPoolSO* const dynamicPoolSO;
  // The environment and gem-pack catalogues join here as they come; each is indexed in
  // this order: followers, fish, environments, perks, gem packs.
  ModelCatalogue* const followerCollection;
  FishCollection* const fishCollection;
  PerkCollection* const perkCollection;
  PlayerPrefSO* const playerPrefSO;
  NewFishDiscoverySO* const newFishDiscoverySO;
  const StringVariable* messageMenuID = nullptr;
  const StringVariable* syncDataMenuID = nullptr;

  GameEvent* const initManagersEvent;
  GameEvent* const initSceneEvent;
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

// The start-up component as the scene has it: the channels it raises are the catalogue's.
Preloader* AddPreloader(engine::GameObject& object, const Preloader::References& required, ChannelCatalogue& channels);

}  // namespace driftline
