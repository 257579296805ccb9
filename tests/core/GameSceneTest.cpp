/*
 * Runs the fishing loop through catches, stage changes, boss escapes, offline gold and reborn,
 * driving it with raised channels, clock steps and engine frames. SetUp builds the profile, the
 * species, the loop and a recorder object whose listeners fill the fixture's lists and counters. A
 * test then raises an event or runs frames and compares those lists with the state, the profile
 * and the saved record. Hits come after StartGame, which raises the init event and then drops what
 * init itself put into the ordered list. Frames moves clock and engine together, while the absence
 * tests move the clock alone.
 */
#include "core/GameScene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/FishCollection.h"
#include "core/GameStateSO.h"
#include "core/NewFishDiscoverySO.h"
#include "core/PlayerPrefSO.h"
#include "device/CredentialStore.h"
#include "device/PreferenceStore.h"
#include "engine/frame/Engine.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Random.h"
#include "primitives/ChannelCatalogue.h"
#include "primitives/Listen.h"
#include "primitives/Require.h"
#include "primitives/StringVariable.h"
#include "support/TempDir.h"

namespace driftline {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One species for every area × time of day × rarity.
std::vector<FishModel> EveryCombination() {
  std::vector<FishModel> fishes;
  for (int location = 0; location < FISH_LOCATION_COUNT; ++location) {
    for (int time = 0; time < TIME_OF_DAY_COUNT; ++time) {
      for (int rarity = 0; rarity < RARITY_COUNT; ++rarity) {
        FishModel fish;
        // The id encodes the combination and stays unique while times and rarities number ten or
        // fewer: location 1, time 0, rarity 2 gives 200 + 0 + 2 = 202.
        fish.id = 100 * (location + 1) + 10 * time + rarity;
        fish.fishLocation = static_cast<FishLocation>(location);
        fish.timeOfDay = static_cast<TimeOfDay>(time);
        fish.rarity = static_cast<Rarity>(rarity);
        fish.smallestLength = 0.2f;
        fish.biggestLength = 0.4f;
        fishes.push_back(fish);
      }
    }
  }
  return fishes;
}

// The fishing loop on a small scene: the real profile on temporary stores, the real
// channels, listeners that write down what was raised, and the loop's own handlers wired
// as the composition wires them.
class GameSceneTest : public ::testing::Test {
 protected:
  // Declared first because the two stores below open paths inside it; members go in reverse order,
  // so the stores are destroyed before the directory object.
  testsupport::TempDir dir;
  device::PreferenceStore preferences{dir.Path() / "preferences.db"};
  device::CredentialStore credentials{dir.Path() / "credentials"};
  // 10:00 local time (UTC+2): day.
  engine::TestClock clock{DateTime::FromParts(2021, 7, 1, 8, 0, 0, DateTimeKind::Utc), 120};
  engine::ScopedClock scopedClock{clock};
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
  engine::ScopedLogSink scopedLog{log};

  PlayerPrefSO profile{preferences, credentials};
  GameStateSO state;
  FishCollection fishes;
  NewFishDiscoverySO discovery;
  StringVariable inGameMenuID{"InGameMenu"};
  StringVariable tutorialMenuID{"TutorialMenu"};
  StringVariable idleGoldMenuID{"IdleGoldMenu"};
  StringVariable areaTransitionMenuID{"AreaTransitionMenu"};
  StringVariable fishDiscoveryMenuID{"FishDiscoveryMenu"};
  AudioSO music;
  ChannelCatalogue channels;  // before the engine: listeners unregister while the scene goes
  engine::Engine engine;
  GameScene* game = nullptr;

  // Save, caught and gold marks go in here too, so one list shows the order across different
  // channels.
  std::vector<std::string> raised;  // parameterless and menu channels, in order
  std::vector<double> goldEarned;
  std::vector<int64_t> caught;
  // Menu id and whole seconds away. Offers are kept out of the ordered list, so an offer does not
  // disturb the order checks.
  std::vector<std::pair<std::string, int64_t>> offlineOffers;
  std::vector<bool> saves;
  int hpUpdates = 0;
  int dpsUpdates = 0;

  void SetUp() override {
    // A fixed seed makes the draw of species repeatable. The tests still read the id from the
    // catch instead of expecting a certain one.
    engine::Random::InitState(7);
    profile.ResetState();
    // Has to follow the reset, which reloads the profile. With the tutorial marked as shown, init
    // opens just the HUD menu, and the tests can expect a short list.
    profile.SetHasShownTutorial(true);
    state.playerPrefSO = &profile;
    fishes.playerPrefSO = &profile;
    // With a species for every combination, whatever area, time of day and rarity the loop asks
    // for, there is a fish to catch.
    fishes.SetArray(EveryCombination());
    fishes.Init();
    discovery.fishDiscoveryMenuID = &fishDiscoveryMenuID;
    discovery.openMenuEvent = &channels.openMenuEvent;
    music.name = "music";

    AddLoop();

    engine::GameObject& rec = *engine.scene().CreateGameObject("Recorder");
    Listen(rec, channels.updateFishHpEvent, [this] { ++hpUpdates; });
    Listen(rec, channels.updateDpsEvent, [this] { ++dpsUpdates; });
    Listen(rec, channels.initStageEvent, [this] { raised.push_back("initStage"); });
    Listen(rec, channels.closeAllMenusEvent, [this] { raised.push_back("closeAllMenus"); });
    Listen(rec, channels.startRebornEvent, [this] { raised.push_back("startReborn"); });
    Listen(rec, channels.openMenuEvent, [this](const std::string& id) { raised.push_back("open " + id); });
    Listen(rec, channels.playBGMEvent, [this](const AudioSO* sound) { raised.push_back("music " + sound->name); });
    Listen(rec, channels.networkSaveMeEvent, [this](bool background) {
      saves.push_back(background);
      raised.push_back("save");
    });
    Listen(rec, channels.caughtFishEvent, [this](int64_t id) {
      caught.push_back(id);
      raised.push_back("caught");
    });
    Listen(rec, channels.updateGoldEvent, [this](BigDouble gold) {
      goldEarned.push_back(gold.ToDouble());
      raised.push_back("gold");
    });
    Listen(rec, channels.openAnotherMenuWithData,
           [this](const std::string& id, int64_t value) { offlineOffers.emplace_back(id, value); });
  }

  // Builds one loop: the required references go through AddGameScene, the menu ids, discovery and
  // music are set on the component afterwards. They point at fixture members, so when KillAndStart
  // calls this again the new loop works on the same profile, state and channels, and game points
  // at the new component.
  void AddLoop() {
    engine::GameObject* object = engine.scene().CreateGameObject("GameScene");
    game = AddGameScene(*object, {.gameStateSO = &state, .playerPrefSO = &profile, .fishCollection = &fishes},
                        channels);
    game->newFishDiscoverySO = &discovery;
    game->inGameMenuID = &inGameMenuID;
    game->tutorialMenuID = &tutorialMenuID;
    game->idleGoldMenuID = &idleGoldMenuID;
    game->areaTransitionMenuID = &areaTransitionMenuID;
    game->BGMAudioSO = &music;
  }

  // Clears just the ordered list and the hit point counter. Offers and damage refreshes made
  // during init stay, and the offline and refresh tests count on finding them after this call.
  void StartGame() {
    channels.initSceneEvent.Raise();
    raised.clear();
    hpUpdates = 0;
  }
  void Hit(double damage) { channels.attackFishEvent.Raise(BigDouble(damage)); }
  // Moves the clock before the engine, so code reading the time during a frame sees the same
  // moment the frame stands for. At the default 0.02 s, 50 frames make one second and 250 make
  // five.
  void Frames(int count, double seconds = 0.02) {
    for (int i = 0; i < count; ++i) {
      clock.AdvanceSeconds(seconds);
      engine.Frame(seconds);
    }
  }
  double Hp() const { return state.FishCurrentHp().ToDouble(); }
  void KillAndStart();
  // The record as last saved to the preference store.
  UserModel Saved() const { return UserModel::FromJsonText(preferences.GetString(PlayerPrefSO::USER_KEY, "{}")); }
};

TEST_F(GameSceneTest, InitSetsUpTheFirstFishOpensTheHudAndPlaysTheMusic) {
  channels.initSceneEvent.Raise();
  EXPECT_TRUE(game->isInitialized);
  // Stage 0 lies in the first area, and the fixture's clock stands at 10:00 local time, hence day.
  EXPECT_EQ(state.currentFishLocation, FishLocation::PacificOcean);
  EXPECT_EQ(state.currentTimeOfDay, TimeOfDay::Day);
  EXPECT_DOUBLE_EQ(Hp(), 10);
  EXPECT_DOUBLE_EQ(state.fishFullHp.ToDouble(), 10);
  EXPECT_THAT(raised, ElementsAre("initStage", "open InGameMenu", "music music"));
}

TEST_F(GameSceneTest, ANewPlayerAlsoGetsTheTutorial) {
  // Undoes what SetUp stored, before init looks at it. The tutorial menu opens after the HUD and
  // before the music.
  profile.SetHasShownTutorial(false);
  channels.initSceneEvent.Raise();
  EXPECT_THAT(raised, ElementsAre("initStage", "open InGameMenu", "open TutorialMenu", "music music"));
}

TEST_F(GameSceneTest, AHitTakesItsDamageOffTheFish) {
  StartGame();
  Hit(1.5);
  EXPECT_DOUBLE_EQ(Hp(), 8.5);
  EXPECT_EQ(hpUpdates, 1);
  EXPECT_THAT(caught, IsEmpty());
}

TEST_F(GameSceneTest, SevenPullsCatchTheFirstFishAndPayItsHitPoints) {
  StartGame();
  // Six pulls take 9 of the 10 hit points and leave 1; the seventh would reach -0.5, which the
  // state holds at zero. The gold is the fish's full 10, not the 10.5 of damage dealt.
  for (int i = 0; i < 7; ++i) Hit(1.5);

  EXPECT_TRUE(state.FishCurrentHp().Equals(BigDouble::Zero));
  ASSERT_EQ(caught.size(), 1u);
  EXPECT_THAT(goldEarned, ElementsAre(10.0));
  EXPECT_DOUBLE_EQ(profile.userModel.gold.ToDouble(), 10);
  const UserFishModel* entry = profile.userModel.GetFish(caught[0]);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->number_collected, 1);
  // The draw decides which species is caught, so the checks are on its area and time of day and
  // not on a fixed id.
  const FishModel* species = fishes.Get(caught[0]);
  ASSERT_NE(species, nullptr);
  EXPECT_EQ(species->fishLocation, FishLocation::PacificOcean);
  EXPECT_EQ(species->timeOfDay, TimeOfDay::Day);
  // Saved before anyone hears of the catch; the stage waits for the catch animation.
  EXPECT_THAT(raised, ElementsAre("open FishDiscoveryMenu", "save", "caught", "gold"));
  EXPECT_THAT(saves, ElementsAre(true));
  // Read back from the store, not from memory: the save made during the catch already contains the
  // gold, although the gold event comes last.
  EXPECT_DOUBLE_EQ(Saved().gold.ToDouble(), 10);
  // The catch leaves the stage alone; it moves on when proceedToNextStageEvent is raised.
  EXPECT_EQ(profile.userModel.stage, 0);
  EXPECT_THAT(discovery.Pending(), ElementsAre(caught[0]));
}

TEST_F(GameSceneTest, AHitBeyondTheHitPointsCatchesOnceAndLaterHitsChangeNothing) {
  StartGame();
  // 25 damage against 10 hit points. The single hit point update at the end shows that the two
  // later hits stop before changing or announcing anything, so a dead fish can't pay twice while
  // its animation plays.
  Hit(25);
  EXPECT_TRUE(state.FishCurrentHp().Equals(BigDouble::Zero));
  Hit(25);
  Hit(1);
  EXPECT_EQ(caught.size(), 1u);
  EXPECT_EQ(goldEarned.size(), 1u);
  EXPECT_EQ(hpUpdates, 1);
}

TEST_F(GameSceneTest, AKnownSpeciesIsNotAnnouncedAgainAndTheGoldPerkMultiplies) {
  // Every species goes in once, so whichever one is drawn is already known and its count goes from
  // 1 to 2.
  for (const FishModel& fish : fishes.Array()) profile.userModel.AddFish(fish.id, 0.3f, fish.rarity);
  profile.combinedGoldMultiplier = 2.5f;
  StartGame();
  Hit(10);
  EXPECT_THAT(discovery.Pending(), IsEmpty());
  // The fish's 10 hit points times the perk's 2.5.
  EXPECT_THAT(goldEarned, ElementsAre(25.0));
  EXPECT_EQ(profile.userModel.GetFish(caught.at(0))->number_collected, 2);
}

TEST_F(GameSceneTest, TheEndOfTheCatchAnimationSetsUpTheNextFishAndSaves) {
  StartGame();
  Hit(10);
  raised.clear();
  // Raised by hand, as no bait stands in this scene to raise it at the end of its catch animation.
  // The record is saved with the new stage before the stage is announced.
  channels.proceedToNextStageEvent.Raise();
  EXPECT_EQ(profile.userModel.stage, 1);
  EXPECT_EQ(Saved().stage, 1);
  EXPECT_DOUBLE_EQ(Hp(), 10);
  EXPECT_THAT(raised, ElementsAre("save", "initStage"));
}

TEST_F(GameSceneTest, EveryTenthGameStageOpensTheAreaTransitionFirst) {
  // Ten stages make one game stage and ten game stages one area. Stage 99 is the boss of game
  // stage 9; the catch leads to stage 100, game stage 10, where the second area begins.
  profile.userModel.stage = 99;
  profile.userModel.unlocked_stage = 99;
  StartGame();
  ASSERT_TRUE(state.isBossStage);
  Hit(1000);
  raised.clear();
  channels.proceedToNextStageEvent.Raise();
  EXPECT_EQ(profile.userModel.stage, 100);
  EXPECT_EQ(state.currentFishLocation, FishLocation::NileRiver);
  // No initStage yet: the next fish is held back until the transition screen reports that it has
  // finished.
  EXPECT_THAT(raised, ElementsAre("save", "open AreaTransitionMenu"));

  // The transition screen answers; then the next catch in that game stage asks again.
  raised.clear();
  channels.areaTransitionFinishedEvent.Raise();
  EXPECT_THAT(raised, ElementsAre("initStage"));
  // Game stage 10 without the boss factor, since stage 100 is the first fish of its ten.
  EXPECT_DOUBLE_EQ(Hp(), FishCollection::GetFishFullHp(10, false).ToDouble());
  Hit(1000);
  raised.clear();
  channels.proceedToNextStageEvent.Raise();
  EXPECT_EQ(profile.userModel.stage, 101);
  // Stage 101 is still in game stage 10, so the transition opens again although the area did not
  // change. The game stage number decides, not a change of area.
  EXPECT_THAT(raised, ElementsAre("save", "open AreaTransitionMenu"));
}

TEST_F(GameSceneTest, ABossStartsHalfCaughtAndEscapesAfter250FixedSteps) {
  profile.userModel.stage = 9;
  profile.userModel.unlocked_stage = 9;
  StartGame();
  ASSERT_TRUE(state.isBossStage);
  // A boss has three times the hit points of the game stage's normal fish, 3 × 10, and begins at
  // half of them, 15.
  EXPECT_DOUBLE_EQ(state.fishFullHp.ToDouble(), 30);
  EXPECT_DOUBLE_EQ(Hp(), 15);

  Frames(1);
  // Each step gives back 1/250 of the missing half: 15 / 250 = 0.06. After 249 steps the boss
  // stands near 29.94, and step 250 brings it to 30, where it escapes. At 0.02 s a step that is
  // five seconds.
  EXPECT_NEAR(Hp(), 15.06, 1e-9);
  Frames(248);
  EXPECT_TRUE(state.isBossStage) << "still on the line after 249 steps";
  EXPECT_LT(Hp(), 30);
  EXPECT_EQ(hpUpdates, 249);

  Frames(1);
  EXPECT_FALSE(state.isBossStage);
  EXPECT_EQ(profile.userModel.stage, 8);
  // The unlocked stage was set to 9 above, so after the fall back to stage 8 the record still lets
  // the player return to the boss.
  EXPECT_TRUE(profile.userModel.CanSkipToBossStage());
  EXPECT_DOUBLE_EQ(Hp(), 10);
  EXPECT_THAT(raised, ElementsAre("initStage"));
  EXPECT_THAT(saves, IsEmpty()) << "the escape is not saved";
}

TEST_F(GameSceneTest, ABossDoesNotPullBackWhileThePerkRunsOrOnceCaught) {
  profile.userModel.stage = 9;
  profile.bossFishesNoPullBackPerk = true;
  StartGame();
  // 50 steps more than an unhindered boss needs to escape. With the perk neither the hit points
  // nor their update counter move.
  Frames(300);
  EXPECT_DOUBLE_EQ(Hp(), 15);
  EXPECT_EQ(hpUpdates, 0);

  profile.bossFishesNoPullBackPerk = false;
  // Takes exactly the half that is left. From here the perk is off again, so the second run of 300
  // steps shows that being caught is enough by itself to stop the pull back.
  Hit(15);
  ASSERT_EQ(caught.size(), 1u);
  EXPECT_DOUBLE_EQ(goldEarned.at(0), 30) << "a boss pays its full hit points";
  Frames(300);
  EXPECT_TRUE(state.FishCurrentHp().Equals(BigDouble::Zero));
}

TEST_F(GameSceneTest, ComingBackAfterMoreThanFiveMinutesOffersTheOfflineGold) {
  struct Case {
    double awaySeconds;
    float attacksPerSecond;  // gives IdleDps = attack × rate
    bool offered;
  };
  StartGame();
  // The limit is strict: 300 s away gives nothing, 301 s does. An hour away at rate 0 has earned
  // nothing and is not offered, and 7200.9 s is cut down to 7200 whole seconds.
  for (const Case& c : {Case{300, 1, false}, Case{301, 1, true}, Case{3600, 0, false}, Case{7200.9, 2, true}}) {
    SCOPED_TRACE(c.awaySeconds);
    offlineOffers.clear();
    profile.combinedAttacksPerSecond = c.attacksPerSecond;
    // Pausing stamps the last online time, and resuming measures from it. Each lap pauses anew, so
    // no case sees the absence of the one before.
    engine.SetPaused(true);
    EXPECT_EQ(profile.LastOnlineTime(), clock.Now().ToInvariantString());
    clock.AdvanceSeconds(c.awaySeconds);
    engine.SetPaused(false);
    if (c.offered) {
      EXPECT_THAT(offlineOffers, ElementsAre(std::pair<std::string, int64_t>("IdleGoldMenu", int64_t(c.awaySeconds))));
    } else {
      EXPECT_THAT(offlineOffers, IsEmpty());
    }
  }
}

TEST_F(GameSceneTest, TheOfflineCheckAlsoRunsAtInitButNotOnResumeBeforeIt) {
  profile.combinedAttacksPerSecond = 1;
  profile.SetLastOnlineTime(clock.Now().AddSeconds(-600).ToInvariantString());
  engine.SetPaused(false);
  engine.SetPaused(true);
  // Stamped again because a pause may write the current time. Now there are 600 s to offer, and
  // the empty list must come from the missing init, not from too short an absence.
  profile.SetLastOnlineTime(clock.Now().AddSeconds(-600).ToInvariantString());
  engine.SetPaused(false);
  EXPECT_THAT(offlineOffers, IsEmpty()) << "not initialised yet";

  channels.initSceneEvent.Raise();
  // The resume before init has not used up the absence: the full 600 s are still offered here.
  EXPECT_THAT(offlineOffers, ElementsAre(std::pair<std::string, int64_t>("IdleGoldMenu", 600)));
}

// The game killed: no pause stamp; the next start reads what the stores hold, with a new loop.
void GameSceneTest::KillAndStart() {
  engine.scene().Destroy(&game->gameObject());
  // A frame of zero seconds lets the scene complete the destruction without time passing, so the
  // old loop does not answer the init event beside the new one.
  engine.Frame(0);
  // Values that were not saved are lost here, as in a real restart. The attack rate has to be set
  // again for that reason. Callers empty the list of offers themselves.
  profile.ResetState();
  profile.combinedAttacksPerSecond = 1;  // something to earn while away
  AddLoop();
  channels.initSceneEvent.Raise();
}

TEST_F(GameSceneTest, AClaimThatReachedTheStoreIsNotOfferedAgainAfterAKill) {
  profile.combinedAttacksPerSecond = 1;
  profile.SetLastOnlineTime(clock.Now().AddSeconds(-3 * 3600).ToInvariantString());
  StartGame();
  ASSERT_THAT(offlineOffers, ElementsAre(std::pair<std::string, int64_t>("IdleGoldMenu", 3 * 3600)));

  clock.AdvanceSeconds(5);
  profile.userModel.gold = BigDouble(10800.0);  // the claim: gold and record in one save
  // This save also moves the point from which an absence is measured. Otherwise the restart below
  // would find the stamp from three hours ago and offer the same hours again.
  profile.SaveUserInPlayerPref();
  offlineOffers.clear();
  KillAndStart();
  EXPECT_THAT(offlineOffers, IsEmpty()) << "the claimed absence came back";

  clock.AdvanceSeconds(2 * 3600);  // the game stays dead for two hours
  offlineOffers.clear();
  KillAndStart();
  EXPECT_THAT(offlineOffers, ElementsAre(std::pair<std::string, int64_t>("IdleGoldMenu", 2 * 3600)))
      << "measured from the claim's save";
}

TEST_F(GameSceneTest, OneAbsenceIsOfferedOnceAlsoWhenTheLoopStartsAgain) {
  profile.combinedAttacksPerSecond = 1;
  profile.SetLastOnlineTime(clock.Now().AddSeconds(-3600).ToInvariantString());
  StartGame();
  ASSERT_EQ(offlineOffers.size(), 1u);
  // 18000 frames of 0.02 s are 360 s, more than the five minute limit. A loop that measured again
  // from an old stamp would make a second offer at the restart.
  Frames(50 * 60 * 6);  // six minutes on the first fish, nothing saved
  game->RebornAnimationEndedEventListener();  // the loop starts again after a reborn
  EXPECT_EQ(offlineOffers.size(), 1u);
}

TEST_F(GameSceneTest, AClockSetBackGivesNoOfferAndLaterOffersStillCome) {
  profile.combinedAttacksPerSecond = 1;
  StartGame();
  engine.SetPaused(true);
  // The resume now sees a time one day before the pause stamp. The negative absence gives no offer
  // and is noted at Info level.
  clock.AdvanceSeconds(-24 * 3600);
  engine.SetPaused(false);
  EXPECT_THAT(offlineOffers, IsEmpty());
  EXPECT_TRUE(log->Contains(engine::LogLevel::Info, "clock is earlier"));

  // Killed after it; the stamps left from the day ahead are no measure of the next absence.
  clock.AdvanceSeconds(20 * 60);
  KillAndStart();
  // 1200 s can be offered only if the stamp from the day ahead was replaced on resume; measured
  // from that one, the absence would still be negative by more than 23 hours.
  EXPECT_THAT(offlineOffers, ElementsAre(std::pair<std::string, int64_t>("IdleGoldMenu", 20 * 60)));

  offlineOffers.clear();
  engine.SetPaused(true);
  clock.AdvanceSeconds(600);
  engine.SetPaused(false);
  EXPECT_THAT(offlineOffers, ElementsAre(std::pair<std::string, int64_t>("IdleGoldMenu", 600)));
}

TEST_F(GameSceneTest, AnUnreadableLastOnlineTimeOffersNothingAndIsLogged) {
  profile.combinedAttacksPerSecond = 1;
  profile.SetLastOnlineTime("yesterday-ish");
  channels.initSceneEvent.Raise();
  // A bad stamp does not stop init; the game starts, and the warning carries the text that could
  // not be read.
  EXPECT_TRUE(game->isInitialized);
  EXPECT_THAT(offlineOffers, IsEmpty());
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "yesterday-ish"));
}

TEST_F(GameSceneTest, TheDamagePerSecondIsRefreshedAtOnceAndThenEverySecond) {
  profile.AddActiveDamage(BigDouble(30));
  StartGame();
  // This refresh happens during init, as StartGame does not clear the counter. The hit added just
  // before it is the start of the three second window.
  EXPECT_EQ(dpsUpdates, 1);
  Frames(49);  // 0.98 s
  EXPECT_EQ(dpsUpdates, 1);
  // The 50th frame completes the first second. The next 100 bring refreshes at 2 s and 3 s, and
  // the last 50 the one at 4 s, by which time the damage has left the window.
  Frames(1);
  EXPECT_EQ(dpsUpdates, 2);
  EXPECT_DOUBLE_EQ(profile.TotalActiveDamage().ToDouble(), 30);
  Frames(100);  // exactly 3 s after the hit: still inside the window
  EXPECT_EQ(dpsUpdates, 4);
  EXPECT_DOUBLE_EQ(profile.TotalActiveDamage().ToDouble(), 30);
  Frames(50);
  EXPECT_EQ(dpsUpdates, 5);
  EXPECT_TRUE(profile.TotalActiveDamage().Equals(BigDouble::Zero));
}

TEST_F(GameSceneTest, RebornClosesTheMenusStartsTheAnimationAndItsEndStartsAgain) {
  profile.userModel.stage = 57;
  StartGame();
  Frames(10);
  const int refreshesBefore = dpsUpdates;

  channels.rebornEvent.Raise();
  EXPECT_THAT(raised, ElementsAre("closeAllMenus", "startReborn"));

  // Done by hand in place of the dialog, and before the animation's end, because the restart sets
  // up its fish from the record's stage.
  profile.userModel.Reborn();  // the reborn dialog resets the record
  raised.clear();
  channels.rebornAnimationEndedEvent.Raise();
  EXPECT_THAT(raised, ElementsAre("initStage", "open InGameMenu", "music music"));
  EXPECT_EQ(state.currentFishLocation, FishLocation::PacificOcean);
  EXPECT_DOUBLE_EQ(Hp(), 10);

  // Still one refresh a second after the second Init.
  const int afterInit = dpsUpdates;
  EXPECT_EQ(afterInit, refreshesBefore + 1);
  Frames(150);
  // 150 frames are three seconds and give three refreshes. If the routine from the first init
  // still ran beside the new one, there would be about six.
  EXPECT_EQ(dpsUpdates, afterInit + 3);
}

#if DRIFTLINE_REQUIRE_LIVE
using GameSceneDeathTest = GameSceneTest;

// A composition that forgets a required reference stops where it builds the loop, not at
// the first catch.
TEST_F(GameSceneDeathTest, AMissingRequiredReferenceStopsTheComposition) {
  // In this style the test binary runs again in a child process up to the statement that must die,
  // so threads already running in the parent do no harm.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  engine::GameObject* object = engine.scene().CreateGameObject("Loop");
  // fishCollection is left out of the designated initialisers and so stays at its default. The
  // second argument is a pattern that the child's error output has to match.
  EXPECT_DEATH(AddGameScene(*object, {.gameStateSO = &state, .playerPrefSO = &profile}, channels),
               "GameScene needs fishCollection");
}
#endif

}  // namespace
}  // namespace driftline
