#pragma once
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "primitives/GameEvents.h"
#include "primitives/StringVariable.h"

namespace engine {
class GameObject;
}

namespace driftline {

class ChannelCatalogue;
class DynamicPoolSO;
class EnvironmentCollection;
class FishCollection;
class ModelCatalogue;
class GameStateSO;
class LocalizationService;
class NewFishDiscoverySO;
class PerkCollection;
class PlayerPrefSO;

// Starts the game when the scene starts: resets the shared state, indexes the catalogues,
// loads the profile, then lets the managers and the fishing scene initialise.
class Preloader : public engine::ComponentOf<Preloader> {
 public:
  static constexpr const char* NOT_UP_TO_DATE_KEY = "Not Up To Date";
  static constexpr const char* UPDATE_GAME_KEY = "Update Game";
  static constexpr const char* LOGIN_SUCCESSFUL_KEY = "Login successful";

  // What it cannot work without, passed at construction.
  struct References {
    GameStateSO* gameStateSO = nullptr;
    DynamicPoolSO* dynamicPoolSO = nullptr;
    ModelCatalogue* followerCollection = nullptr;
    FishCollection* fishCollection = nullptr;
    PerkCollection* perkCollection = nullptr;
    EnvironmentCollection* environmentCollection = nullptr;
    PlayerPrefSO* playerPrefSO = nullptr;
    NewFishDiscoverySO* newFishDiscoverySO = nullptr;
    GameEvent* initManagersEvent = nullptr;
    GameEvent* initSceneEvent = nullptr;
  };
  explicit Preloader(const References& required);

  GameStateSO* const gameStateSO;
  DynamicPoolSO* const dynamicPoolSO;
  // The catalogues, indexed in this order: followers, fish, environments, perks, gem packs.
  ModelCatalogue* const followerCollection;
  FishCollection* const fishCollection;
  PerkCollection* const perkCollection;
  EnvironmentCollection* const environmentCollection;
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

  const LocalizationService* localization = nullptr;  // the process-wide one when not set

  // The device keeps the screen on while the game runs; set by the platform layer.
  std::function<void()> keepScreenOn;
  // Opens a web page in the device's browser or store; set by the platform layer.
  std::function<void(const std::string&)> openUrl;

  // The start-up steps, in order. Runs once, when the scene starts.
  void StartUp();
  // One step of the preload chain: version, token refresh, download, then completion.
  void PreloadData(bool isLoadInBackground);
  void OnPreloadFail();
  // The too-old dialog's button: the page where the newer app is.
  void UpdateGame();

 protected:
  void Start() override { StartUp(); }

 private:
  void CompletePreload(bool isLoadInBackground);
  std::string Text(const char* key) const;
};

// The start-up component as the scene has it: the channels it raises are the catalogue's.
Preloader* AddPreloader(engine::GameObject& object, const Preloader::References& required, ChannelCatalogue& channels);

}  // namespace driftline
