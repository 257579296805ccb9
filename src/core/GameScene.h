#pragma once
#include <cstdint>

#include "primitives/BigDouble.h"
#include "engine/scene/Component.h"
#include "primitives/GameEvents.h"

namespace driftline {

class FishCollection;
class GameStateSO;
class NewFishDiscoverySO;
class PlayerPrefSO;
class StringVariable;

// The fishing loop: sets up each fish, takes the hits, rolls the catch and pays it, walks
// the stage ladder, lets a boss pull the line back, offers the offline gold after a long
// absence and refreshes the damage per second once a second.
// Every field is set by the composition; channels left unset are not raised.
class GameScene : public engine::ComponentOf<GameScene> {
 public:
  // Seconds away after which the offline-earnings dialog is offered.
  static constexpr int64_t MIN_OFFLINE_SECONDS = 300;
  // The share of its full hit points a boss pulls back per second of fixed steps.
  static constexpr float BOSS_PULL_BACK_PER_SECOND = 0.1f;

  GameStateSO* gameStateSO = nullptr;
  PlayerPrefSO* playerPrefSO = nullptr;
  const FishCollection* fishCollection = nullptr;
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
  LongGameEvent* caughtFishEvent = nullptr;                // species id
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
  // Offers the offline gold when the last pause lies more than five minutes back.
  void Online();

 protected:
  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  engine::Routine DpsRoutine();
  void SaveUser();

  engine::RoutineHandle dpsRoutine;
};

}  // namespace driftline
