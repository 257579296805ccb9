/*
 * Checks the state derived from the player's stage, the clock and the server's answer. Each test
 * writes its inputs into the profile, the test clock or the state's own fields, calls one method
 * and reads the results. InitStageStats works out boss and hit points, SetEnvironment the area and
 * time of day, and CheckVersionIsUpToDate compares two version texts. SetUp links the profile
 * first, since the stage is read through it.
 */
#include "core/GameStateSO.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "core/PlayerPrefSO.h"
#include "device/CredentialStore.h"
#include "device/PreferenceStore.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Log.h"
#include "support/TempDir.h"

namespace driftline {
namespace {

using engine::DateTime;
using engine::DateTimeKind;

class GameStateSOTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  device::PreferenceStore preferences{dir.Path() / "preferences.db"};
  device::CredentialStore credentials{dir.Path() / "credentials"};
  PlayerPrefSO profile{preferences, credentials};
  engine::TestClock clock;
  engine::ScopedClock scopedClock{clock};
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
  engine::ScopedLogSink scopedLog{log};
  GameStateSO state;

  void SetUp() override { state.playerPrefSO = &profile; }
};

TEST_F(GameStateSOTest, InitStageStatsSetsUpTheFishOfTheStage) {
  struct Case {
    int stage;
    bool boss;
    double full;
    double current;
  };
  // The last of every ten stages is a boss with three times the normal hit points, starting at
  // half. Stage 10 opens the next game stage, where 10 becomes 12.5; its boss at stage 19 has 3 ×
  // 12.5 = 37.5 and starts at 18.75.
  for (const Case& c : {Case{0, false, 10, 10}, Case{8, false, 10, 10}, Case{9, true, 30, 15},
                        Case{10, false, 12.5, 12.5}, Case{19, true, 37.5, 18.75}}) {
    SCOPED_TRACE(c.stage);
    profile.userModel.stage = c.stage;
    state.InitStageStats();
    EXPECT_EQ(state.isBossStage, c.boss);
    EXPECT_DOUBLE_EQ(state.fishFullHp.ToDouble(), c.full);
    EXPECT_DOUBLE_EQ(state.FishCurrentHp().ToDouble(), c.current);
  }
}

TEST_F(GameStateSOTest, CurrentHitPointsNeverGoBelowZero) {
  // Damage can exceed what is left, so the setter holds the value at zero and a catch can be
  // recognised by comparing with zero.
  state.SetFishCurrentHp(BigDouble(-0.5));
  EXPECT_TRUE(state.FishCurrentHp().Equals(BigDouble::Zero));
  state.SetFishCurrentHp(BigDouble(3.25));
  EXPECT_DOUBLE_EQ(state.FishCurrentHp().ToDouble(), 3.25);
}

TEST_F(GameStateSOTest, TheAreaChangesEveryTenGameStagesInTurn) {
  struct Case {
    int stage;
    FishLocation expected;
  };
  // Stage / 100 in whole numbers, then modulo the five areas: 250 gives 2, Swamp, and 1234 gives
  // 12, then 12 mod 5 = 2, Swamp again. 500 wraps round to the first area.
  for (const Case& c :
       {Case{0, FishLocation::PacificOcean}, Case{99, FishLocation::PacificOcean}, Case{100, FishLocation::NileRiver},
        Case{250, FishLocation::Swamp}, Case{399, FishLocation::SeaOfJapan}, Case{499, FishLocation::Arctic},
        Case{500, FishLocation::PacificOcean}, Case{1234, FishLocation::Swamp}}) {
    profile.userModel.stage = c.stage;
    state.SetEnvironment();
    EXPECT_EQ(state.currentFishLocation, c.expected) << "stage " << c.stage;
  }
}

TEST_F(GameStateSOTest, TheTimeOfDayFollowsTheLocalClock) {
  struct Case {
    int hour;
    int minute;
    TimeOfDay expected;
  };
  // Local time eight hours ahead of UTC, so the local hour is what counts.
  for (const Case& c : {Case{0, 0, TimeOfDay::Night}, Case{5, 59, TimeOfDay::Night}, Case{6, 0, TimeOfDay::Day},
                        Case{12, 0, TimeOfDay::Day}, Case{17, 59, TimeOfDay::Day}, Case{18, 0, TimeOfDay::Night},
                        Case{23, 59, TimeOfDay::Night}}) {
    // Day runs from 6:00 up to but not including 18:00. 6:00 here is 22:00 UTC, so using UTC hours
    // would give night.
    clock.SetNow(DateTime::FromParts(2021, 7, 1, c.hour, c.minute, 0, DateTimeKind::Local, 8 * 60));
    state.SetEnvironment();
    EXPECT_EQ(state.currentTimeOfDay, c.expected) << c.hour << ":" << c.minute;
  }
}

TEST_F(GameStateSOTest, VersionsCompareNumberByNumber) {
  struct Case {
    const char* own;
    const char* required;
    bool upToDate;
  };
  // Parts compare as numbers, so 10 is above 9, which a text comparison would reverse. A missing
  // part counts as -1, below an explicit 0: 1.2 is older than 1.2.0, and 1.2.0 satisfies a
  // required 1.2.
  for (const Case& c : {Case{"1.0.10", "1.0.9", true}, Case{"1.0.9", "1.0.10", false}, Case{"1.2", "1.2.0", false},
                        Case{"1.2.0", "1.2", true}, Case{"2.0", "10.0", false}, Case{"1.4.2", "1.4.2", true},
                        Case{"1.0.0.1", "1.0.0", true}, Case{"1.0.0", "1.0.0.0", false}, Case{"0.1.0", "0.1", true}}) {
    state.appVersion = c.own;
    state.serverRequiredVersion = c.required;
    EXPECT_EQ(state.CheckVersionIsUpToDate(), c.upToDate) << c.own << " against " << c.required;
  }
}

TEST_F(GameStateSOTest, WithoutARequiredVersionTheAppIsUpToDate) {
  state.appVersion = "0.0";
  // No value stands for a server that has named no requirement; then even 0.0 passes.
  state.serverRequiredVersion.reset();
  EXPECT_TRUE(state.CheckVersionIsUpToDate());
}

TEST_F(GameStateSOTest, TextsThatAreNotVersionsAreRefused) {
  // A version has two to four parts made of digits alone. Signs, spaces, empty parts and a number
  // too large for 32 bits are refused.
  for (const char* text :
       {"", "1", "1.2.3.4.5", "a.b", "1..2", "1.2.", ".1.2", "-1.0", "1.+2", " 1.2", "1.2 ", "1.99999999999"}) {
    EXPECT_FALSE(GameStateSO::ParseVersion(text).has_value()) << "'" << text << "'";
  }
  EXPECT_EQ(GameStateSO::ParseVersion("3.4.5.6"), (GameStateSO::Version{3, 4, 5, 6}));
  EXPECT_EQ(GameStateSO::ParseVersion("3.4"), (GameStateSO::Version{3, 4, -1, -1}));
}

TEST_F(GameStateSOTest, AnUnreadableRequiredVersionIsLoggedAndDoesNotLockThePlayerOut) {
  state.appVersion = "1.0.0";
  state.serverRequiredVersion = "latest";
  // An unreadable requirement is treated like none at all, so a bad server value costs a warning
  // and not access to the game.
  EXPECT_TRUE(state.CheckVersionIsUpToDate());
  EXPECT_TRUE(log->Contains(engine::LogLevel::Warning, "latest"));
}

TEST_F(GameStateSOTest, ResetStateForgetsWhatTheServerSaid) {
  state.isPreloaded = true;
  state.serverRequiredVersion = "9.9";
  state.tempServerUserModel = UserModel();
  state.currentServerEnv = ServerEnvEnum::Staging;
  state.ResetState();
  EXPECT_FALSE(state.isPreloaded);
  EXPECT_FALSE(state.serverRequiredVersion.has_value());
  EXPECT_FALSE(state.tempServerUserModel.has_value());
  // With the chosen environment forgotten, the getter falls back to Production.
  EXPECT_EQ(state.CurrentServerEnv(), ServerEnvEnum::Production);
}

}  // namespace
}  // namespace driftline
