#pragma once
#include <cstdint>
#include <optional>

#include "engine/runtime/DateTime.h"
#include "engine/scene/Component.h"
#include "primitives/BigDouble.h"
#include "primitives/GameEvents.h"

namespace engine {
class GameObject;
}

namespace driftline {

class ChannelCatalogue;
class FishCollection;
class GameStateSO;
class NewFishDiscoverySO;
class PlayerPrefSO;
class StringVariable;

// The fishing loop: sets up each fish, takes the hits, rolls the catch and pays it, walks
// the stage ladder, lets a boss pull the line back, offers the offline gold after a long
// absence and refreshes the damage per second once a second.
// What it cannot work without comes with its construction; the other fields are set by
// the composition, and channels left unset are not raised.
class GameScene : public engine::ComponentOf<GameScene> {
 public:
  struct References {
    GameStateSO* gameStateSO = nullptr;
    PlayerPrefSO* playerPrefSO = nullptr;
    const FishCollection* fishCollection = nullptr;
  };
  // Seconds away after which the offline-earnings dialog is offered.
  static constexpr int64_t MIN_OFFLINE_SECONDS = 300;
  // The share of its full hit points a boss pulls back per second of fixed steps.
  static constexpr float BOSS_PULL_BACK_PER_SECOND = 0.1f;

  explicit GameScene(const References& required);

  GameStateSO* const gameStateSO;
  PlayerPrefSO* const playerPrefSO;
  const FishCollection* const fishCollection;
  NewFishDiscoverySO* newFishDiscoverySO = nullptr;
  const StringVariable* inGameMenuID = nullptr;
  const StringVariable* tutorialMenuID = nullptr;
  const StringVariable* idleGoldMenuID = nullptr;
  const StringVariable* areaTransitionMenuID = nullptr;
  const AudioSO* BGMAudioSO = nullptr;

  GameEvent* updateFishHpEvent = nullptr;
  BigDoubleGameEvent* updateGoldEvent = nullptr;  // gold just earned
  GameEvent* initStageEvent = nullptr;
  StringGameEvent* openMenuEvent = nullptr;
  StringLongGameEvent* openAnotherMenuWithData = nullptr;  // offline dialog, seconds away
  LongGameEvent* caughtFishEvent = nullptr;  // species id
  AudioSOGameEvent* playBGMEvent = nullptr;
  GameEvent* closeAllMenusEvent = nullptr;
  GameEvent* startRebornEvent = nullptr;
  BoolGameEvent* networkSaveMeEvent = nullptr;  // true: upload in the background
  GameEvent* updateDpsEvent = nullptr;

  bool isInitialized = false;

  // Start of play and after every reborn: environment, first fish, HUD, tutorial, music,
  // the offline check and the damage-per-second refresh.
  void Init();
  void InitStage();
  void AttackFish(BigDouble attack);
  void CaughtFish();
  // The catch animation ended: the next position on the ladder, or the area transition.
  void ProceedToNextStage();
  void Reborn();
  void RebornAnimationEndedEventListener();
  // Offers the offline gold when the game last ran more than five minutes ago.
  void Online();

 protected:
  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  engine::Routine DpsRoutine();
  void SaveUser();

  engine::RoutineHandle dpsRoutine_;
  std::optional<engine::DateTime> offeredSince_;  // the start of the last absence offered
};

// The fishing loop as the scene has it: its channels are the catalogue's and its handlers
// listen to theirs. The composition and the tests add it through this.
GameScene* AddGameScene(engine::GameObject& object, const GameScene::References& required, ChannelCatalogue& channels);

}  // namespace driftline
