#include "core/GameScene.h"

#include <fmt/format.h>

#include "core/FishCollection.h"
#include "core/GameStateSO.h"
#include "core/NewFishDiscoverySO.h"
#include "core/PlayerPrefSO.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "primitives/ChannelCatalogue.h"
#include "primitives/Listen.h"
#include "primitives/Require.h"
#include "primitives/StringVariable.h"

namespace driftline {

namespace {

template <class Channel, class... Args>
void RaiseIfSet(Channel* channel, const Args&... data) {
  if (channel != nullptr) channel->Raise(data...);
}

void OpenMenu(StringGameEvent* channel, const StringVariable* menuID) {
  if (channel != nullptr && menuID != nullptr) channel->Raise(menuID->Value);
}

}  // namespace

GameScene::GameScene(const References& required)
    : gameStateSO(required.gameStateSO), playerPrefSO(required.playerPrefSO), fishCollection(required.fishCollection) {
  DRIFTLINE_REQUIRE(gameStateSO != nullptr, "GameScene needs gameStateSO");
  DRIFTLINE_REQUIRE(playerPrefSO != nullptr, "GameScene needs playerPrefSO");
  DRIFTLINE_REQUIRE(fishCollection != nullptr, "GameScene needs fishCollection");
}

GameScene* AddGameScene(engine::GameObject& object, const GameScene::References& required, ChannelCatalogue& c) {
  auto* loop = object.AddComponent<GameScene>(required);
  loop->updateFishHpEvent = &c.updateFishHpEvent;
  loop->updateGoldEvent = &c.updateGoldEvent;
  loop->initStageEvent = &c.initStageEvent;
  loop->openMenuEvent = &c.openMenuEvent;
  loop->openAnotherMenuWithData = &c.openAnotherMenuWithData;
  loop->caughtFishEvent = &c.caughtFishEvent;
  loop->playBGMEvent = &c.playBGMEvent;
  loop->closeAllMenusEvent = &c.closeAllMenusEvent;
  loop->startRebornEvent = &c.startRebornEvent;
  loop->networkSaveMeEvent = &c.networkSaveMeEvent;
  loop->updateDpsEvent = &c.updateDpsEvent;

  Listen(c.initSceneEvent, loop, &GameScene::Init);
  Listen(c.attackFishEvent, loop, &GameScene::AttackFish);
  Listen(c.proceedToNextStageEvent, loop, &GameScene::ProceedToNextStage);
  Listen(c.areaTransitionFinishedEvent, loop, &GameScene::InitStage);
  Listen(c.rebornEvent, loop, &GameScene::Reborn);
  Listen(c.rebornAnimationEndedEvent, loop, &GameScene::RebornAnimationEndedEventListener);
  return loop;
}

void GameScene::Init() {
  gameStateSO->SetEnvironment();
  InitStage();
  OpenMenu(openMenuEvent, inGameMenuID);
  if (!playerPrefSO->HasShownTutorial()) OpenMenu(openMenuEvent, tutorialMenuID);
  RaiseIfSet(playBGMEvent, BGMAudioSO);
  isInitialized = true;
  Online();
  // Init runs again after every reborn; one refresh routine is enough.
  StopRoutine(dpsRoutine_);
  dpsRoutine_ = StartRoutine(DpsRoutine());
}

void GameScene::InitStage() {
  gameStateSO->InitStageStats();
  RaiseIfSet(initStageEvent);
}

void GameScene::AttackFish(BigDouble attack) {
  // At 0 the fish is already caught and its catch animation is running.
  if (gameStateSO->FishCurrentHp().Equals(BigDouble::Zero)) return;
  gameStateSO->SetFishCurrentHp(gameStateSO->FishCurrentHp() - attack);
  RaiseIfSet(updateFishHpEvent);
  if (gameStateSO->FishCurrentHp() <= BigDouble::Zero) CaughtFish();
}

void GameScene::CaughtFish() {
  const FishData data = fishCollection->RandomFish(gameStateSO->currentFishLocation, gameStateSO->currentTimeOfDay);
  UserModel& user = playerPrefSO->userModel;
  if (data.fishID != 0) {
    if (user.GetFish(data.fishID) == nullptr && newFishDiscoverySO != nullptr) {
      newFishDiscoverySO->NewFishSpeciesFound(data.fishID);
    }
    user.AddFish(data.fishID, data.fishSize, data.fishRarity);
  }
  // The reward is the fish's full hit points, also for a boss.
  const BigDouble reward = gameStateSO->fishFullHp * BigDouble(playerPrefSO->combinedGoldMultiplier);
  user.gold += reward;
  SaveUser();
  RaiseIfSet(caughtFishEvent, data.fishID);
  RaiseIfSet(updateGoldEvent, reward);
}

void GameScene::ProceedToNextStage() {
  UserModel& user = playerPrefSO->userModel;
  user.NextStage(false);
  SaveUser();
  gameStateSO->SetEnvironment();
  const int gameStage = user.GameStage();
  if (gameStage % 10 != 0 || gameStage == 0) {
    InitStage();
  } else {
    // The area-transition screen answers with areaTransitionFinishedEvent, which sets up
    // the fish.
    OpenMenu(openMenuEvent, areaTransitionMenuID);
  }
}

void GameScene::Reborn() {
  RaiseIfSet(closeAllMenusEvent);
  RaiseIfSet(startRebornEvent);
}

void GameScene::RebornAnimationEndedEventListener() { Init(); }

// The absence runs from the later of the last pause and the last save of the record: the
// game was running at both. The save is written with the gold it pays, so a claim that
// reached the store is never offered again, also when the game was killed before its next
// pause. A stamp after now is a clock that went back: it counts for nothing, and the pause
// stamp starts again from now so that later offers are measured from a real moment.
void GameScene::Online() {
  const engine::DateTime now = engine::Clock::Current().Now();
  std::optional<engine::DateTime> since;
  bool clockWentBack = false;
  auto consider = [&](const std::optional<engine::DateTime>& stamp) {
    if (!stamp) return;
    if (now < *stamp) {
      clockWentBack = true;
    } else if (!since || *since < *stamp) {
      since = stamp;
    }
  };
  const std::string& lastOnline = playerPrefSO->LastOnlineTime();
  if (!lastOnline.empty()) {
    const auto last = engine::DateTime::ParseInvariant(lastOnline, now.UtcOffsetMinutes());
    if (!last) engine::Log::Warning(fmt::format("Last online time '{0}' cannot be read", lastOnline));
    consider(last);
  }
  const std::string& saved = playerPrefSO->userModel.updated_at;
  if (!saved.empty()) consider(engine::DateTime::Parse(saved, now.UtcOffsetMinutes()));
  if (clockWentBack) {
    engine::Log::Info("The clock is earlier than the last time the game ran; no offline gold for that");
    playerPrefSO->SetLastOnlineTime(now.ToInvariantString());
  }
  if (!since) return;
  // One absence is offered once a run, however often the loop starts again (a reborn).
  if (offeredSince_ && !(*offeredSince_ < *since)) return;
  const auto seconds = static_cast<int64_t>((now - *since).TotalSeconds());
  if (seconds <= MIN_OFFLINE_SECONDS) return;
  if (playerPrefSO->IdleDps() > BigDouble::Zero && openAnotherMenuWithData != nullptr && idleGoldMenuID != nullptr) {
    offeredSince_ = since;
    openAnotherMenuWithData->Raise(idleGoldMenuID->Value, seconds);
  }
}

void GameScene::Update() {
  if (!gameStateSO->isBossStage || playerPrefSO->bossFishesNoPullBackPerk) return;
  if (gameStateSO->FishCurrentHp().Equals(BigDouble::Zero)) return;
  // Once per drawn frame by the fixed step (the exact 0.02 s), not by the frame's length.
  const BigDouble pull = gameStateSO->fishFullHp * BigDouble(engine::Time::FIXED_DELTA_TIME) *
                         BigDouble(static_cast<double>(BOSS_PULL_BACK_PER_SECOND));
  gameStateSO->SetFishCurrentHp(gameStateSO->FishCurrentHp() + pull);
  RaiseIfSet(updateFishHpEvent);
  if (gameStateSO->FishCurrentHp() >= gameStateSO->fishFullHp) {
    // The boss escaped: back to sub-stage 8 with the boss open for re-entry. Not saved here.
    playerPrefSO->userModel.PreviousStage();
    InitStage();
  }
}

void GameScene::OnApplicationPause(bool paused) {
  if (paused) {
    playerPrefSO->SetLastOnlineTime(engine::Clock::Current().Now().ToInvariantString());
    // The app may not come back (closed, stopped, the phone switched off): the last moments
    // are saved and on disk. Before the start the profile holds no record read from the
    // store yet, so nothing is written.
    if (isInitialized) playerPrefSO->SaveUserDurably();
  } else if (isInitialized) {
    Online();
  }
}

engine::Routine GameScene::DpsRoutine() {
  for (;;) {
    playerPrefSO->UpdateActiveDamage();
    RaiseIfSet(updateDpsEvent);
    co_await engine::WaitForSeconds{1};
  }
}

void GameScene::SaveUser() {
  playerPrefSO->SaveUserInPlayerPref();
  RaiseIfSet(networkSaveMeEvent, true);
}

}  // namespace driftline
