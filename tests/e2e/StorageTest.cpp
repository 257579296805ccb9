// The player's data under damage and failed saves, seen through the composed game: what is
// set aside, what is restored, and what the message dialog says.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "backend/StorageNotice.h"
#include "core/RecordBackupKeeper.h"
#include "core/RecordBackups.h"
#include "e2e/GameFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/MessageMenu.h"
#include "game/Animations.h"
#include "localization/LocalizationService.h"
#include "support/ReadFile.h"

namespace driftline::e2e {
namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;

class StorageTest : public GameFixture {
 protected:
  fs::path Preferences() { return folder.Path() / "preferences.db"; }
  fs::path Backups() { return folder.Path() / RecordBackups::FOLDER_NAME; }

  MessageMenu& Dialog() { return *Parts().messageMenu; }
  bool DialogShows(const char* key) {
    return Dialog().gameObject().activeSelf() &&
           Dialog().messageText->text() == Assets().localization->GetTextByKey(key);
  }
  void CloseDialog() {
    engine::UiRect r = Dialog().confirmButton->GetComponent<engine::RectTransform>()->screenRect();
    Tap({r.x + r.width / 2, r.y + r.height / 2});
  }
  void CatchAFish() {
    for (int i = 0; i < 7; ++i) Tap();
    StepSeconds(GameAnimations::CATCH_SECONDS);
    DismissDiscoveries();
  }
  // A game played to some gold and sent to the background, which backs the record up.
  void PlayAndPause(double gold) {
    StartGame();
    User().gold = BigDouble(gold);
    Assets().playerPrefSO.SaveUserInPlayerPref();
    game->Engine().SetPaused(true);
    QuitGame();
  }
  std::vector<fs::path> SetAside(const std::string& stem) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder.Path())) {
      if (entry.path().filename().string().starts_with(stem + ".damaged-")) found.push_back(entry.path());
    }
    return found;
  }
};

TEST_F(StorageTest, APauseBacksTheRecordUpPrivately) {
  PlayAndPause(1234);
  ASSERT_TRUE(fs::is_directory(Backups()));
  std::vector<fs::path> copies;
  for (const auto& entry : fs::directory_iterator(Backups())) copies.push_back(entry.path());
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(std::regex_match(copies[0].filename().string(), std::regex(R"(record-20260314T100000\.\d{3}Z\.json)")))
      << copies[0];
  EXPECT_EQ(fs::status(copies[0]).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(RecordBackups(folder.Path()).NewestReadable()->record.gold.ToDouble(), 1234);
}

TEST_F(StorageTest, TenMinutesOfPlayBackTheRecordUp) {
  StartGame();
  StepSeconds(RecordBackupKeeper::BACKUP_EVERY_SECONDS - 1);
  EXPECT_FALSE(fs::exists(Backups()));
  StepSeconds(2);
  EXPECT_TRUE(RecordBackups(folder.Path()).NewestReadable().has_value());
}

TEST_F(StorageTest, ADamagedPreferenceFileIsSetAsideAndTheNewestBackupRestored) {
  PlayAndPause(1234);
  const std::string garbage(8192, '\x7f');
  std::ofstream(Preferences(), std::ios::binary) << garbage;

  StartGame();
  EXPECT_DOUBLE_EQ(User().gold.ToDouble(), 1234);
  EXPECT_TRUE(DialogShows(StorageNotice::DATA_RESTORED_KEY)) << Dialog().messageText->text();
  std::vector<fs::path> aside = SetAside("preferences.db");
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadFile(aside[0]), garbage);

  // The restored record is in the fresh file: the next start needs neither.
  QuitGame();
  StartGame();
  EXPECT_DOUBLE_EQ(User().gold.ToDouble(), 1234);
  EXPECT_FALSE(Dialog().gameObject().activeSelf());
}

TEST_F(StorageTest, WithoutABackupADamagedFileStartsANewGameAndSaysSo) {
  StartGame();
  User().gold = BigDouble(99.0);
  Assets().playerPrefSO.SaveUserInPlayerPref();
  QuitGame();
  fs::remove_all(Backups());  // a close may have written one
  std::ofstream(Preferences(), std::ios::binary) << "SQLite format 3" << std::string(4000, '\x01');

  StartGame();
  EXPECT_DOUBLE_EQ(User().gold.ToDouble(), 0);
  EXPECT_TRUE(DialogShows(StorageNotice::DATA_LOST_KEY)) << Dialog().messageText->text();
  EXPECT_EQ(SetAside("preferences.db").size(), 1u);
}

TEST_F(StorageTest, ADamagedCredentialFileIsSetAsideAndTheProgressKept) {
  PlayAndPause(50);
  std::ofstream(folder.Path() / "credentials.db", std::ios::binary) << std::string(4096, '\x5a');
  StartGame();
  EXPECT_DOUBLE_EQ(User().gold.ToDouble(), 50);
  EXPECT_TRUE(DialogShows(StorageNotice::SIGN_IN_DATA_LOST_KEY)) << Dialog().messageText->text();
  EXPECT_EQ(SetAside("credentials.db").size(), 1u);
}

// Something in the way of the file: the player is told once, plays on, and the progress is
// saved as soon as the way is clear.
TEST_F(StorageTest, AFailedSaveIsToldOnceAndTheGameSavesAgainWhenItCan) {
  fs::create_directory(Preferences());
  StartGame();
  EXPECT_TRUE(DialogShows(StorageNotice::CANNOT_SAVE_KEY)) << Dialog().messageText->text();
  CloseDialog();
  DismissTutorial();
  CatchAFish();
  EXPECT_DOUBLE_EQ(User().gold.ToDouble(), 10);
  EXPECT_FALSE(Dialog().gameObject().activeSelf());  // once per run

  fs::remove(Preferences());
  CatchAFish();
  EXPECT_TRUE(Assets().preferences.SaveError().empty()) << Assets().preferences.SaveError();
  QuitGame();
  StartGame();
  EXPECT_DOUBLE_EQ(User().gold.ToDouble(), 20);
  EXPECT_FALSE(Dialog().gameObject().activeSelf());
}

// Under a file-size limit (ulimit -f) the game is not ended by the signal: the save fails,
// the player is told and plays on.
TEST_F(StorageTest, UnderAFileSizeLimitTheGamePlaysOnAndSaysItCannotSave) {
  EXPECT_EXIT(
      {
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 16 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        StartGame();
        CloseDialog();
        DismissTutorial();
        CatchAFish();
        CatchAFish();
        const bool ok = User().gold.ToDouble() == 20 && !Assets().playerPrefSO.SaveProblem().empty();
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Root is not bound by folder modes; the case above holds for it.
TEST_F(StorageTest, AReadOnlyFolderKeepsItsModeAndTheProgressThatWasThere) {
  if (geteuid() == 0) GTEST_SKIP() << "running as root: folder modes do not bind";
  PlayAndPause(70);
  fs::permissions(folder.Path(), fs::perms::owner_read | fs::perms::owner_exec);
  StartGame();
  EXPECT_DOUBLE_EQ(User().gold.ToDouble(), 70);
  EXPECT_TRUE(DialogShows(StorageNotice::CANNOT_SAVE_KEY)) << Dialog().messageText->text();
  CloseDialog();
  CatchAFish();
  QuitGame();
  EXPECT_EQ(fs::status(folder.Path()).permissions(), fs::perms::owner_read | fs::perms::owner_exec);
  fs::permissions(folder.Path(), fs::perms::owner_all);
}

}  // namespace
}  // namespace driftline::e2e
