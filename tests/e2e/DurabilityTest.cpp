// What a crash of the app and what a power cut would take from the player, seen through the
// composed game: a save is in the store's log at once, and on disk within five minutes of play,
// at a pause, and before a purchase or a reborn is acknowledged.
#include <gtest/gtest.h>

#include "core/PlayerPrefSO.h"
#include "core/RecordBackupKeeper.h"
#include "device/PreferenceStore.h"
#include "e2e/GameFixture.h"
#include "game/Animations.h"
#include "support/SyncWatch.h"

namespace driftline::e2e {
namespace {

class DurabilityTest : public GameFixture {
 protected:
  // The game's files close before the watch goes.
  ~DurabilityTest() override { QuitGame(); }

  void CatchAFish() {
    for (int i = 0; i < 7; ++i) Tap();
    StepSeconds(GameAnimations::CATCH_SECONDS);
    DismissDiscoveries();
  }
  std::int64_t FishCaught() {
    std::int64_t total = 0;
    for (const auto& [id, fish] : User().UserFishes()) total += fish.number_collected;
    return total;
  }
  // The record as another run (the next start after a crash) reads it from the file now.
  std::string RecordInTheFile() {
    return device::PreferenceStore(folder.Path() / device::PreferenceStore::FILE_NAME)
        .GetString(PlayerPrefSO::USER_KEY);
  }
  std::string LiveRecord() { return Assets().preferences.GetString(PlayerPrefSO::USER_KEY); }

  testsupport::SyncWatch watch;
};

TEST_F(DurabilityTest, ACatchIsSavedAtOnceWithoutWaitingOnTheDiskAndOnDiskWithinTheSyncPeriod) {
  StartGame();
  DismissTutorial();
  StepSeconds(RecordBackupKeeper::SYNC_EVERY_SECONDS + 1);
  ASSERT_EQ(watch.Unflushed(), "");
  const int flushes = watch.Flushes();

  CatchAFish();
  ASSERT_EQ(FishCaught(), 1);
  EXPECT_EQ(watch.Flushes(), flushes) << watch.FlushesByFile();
  EXPECT_NE(watch.Unflushed(), "");
  EXPECT_EQ(RecordInTheFile(), LiveRecord());

  StepSeconds(RecordBackupKeeper::SYNC_EVERY_SECONDS);
  EXPECT_EQ(watch.Unflushed(), "");
}

// Sent to the background the app may never come back, nor the phone stay on.
TEST_F(DurabilityTest, APauseLeavesNothingOffTheDisk) {
  StartGame();
  DismissTutorial();
  CatchAFish();
  ASSERT_NE(watch.Unflushed(), "");
  game->Engine().SetPaused(true);
  EXPECT_EQ(watch.Unflushed(), "");
}

}  // namespace
}  // namespace driftline::e2e
