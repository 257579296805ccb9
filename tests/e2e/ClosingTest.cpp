// Closing the game is its last pause: the time is stamped and the record saved before anything
// is torn down, and the device's language is read at the first start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "core/PlayerPrefSO.h"
#include "device/PreferenceStore.h"
#include "e2e/GameFixture.h"
#include "engine/ui/Text.h"
#include "screens/InGameUi.h"

namespace driftline::e2e {
namespace {

class ClosingTest : public GameFixture {
 protected:
  // What the next start will find: the store as written, read afresh.
  device::PreferenceStore Stored() { return device::PreferenceStore(folder.Path() / "preferences.db"); }
};

TEST_F(ClosingTest, ClosingStampsTheLastOnlineTimeAndSavesTheRecord) {
  StartGame();
  Tap();
  Tap();  // pulls, no catch: nothing has saved the record yet
  StepSeconds(2);
  const std::string closedAt = clock.Now().ToInvariantString();
  QuitGame();

  device::PreferenceStore stored = Stored();
  EXPECT_EQ(stored.GetString(PlayerPrefSO::LAST_ONLINE_TIME_KEY), closedAt);
  ASSERT_TRUE(stored.HasKey(PlayerPrefSO::USER_KEY));
  EXPECT_NO_THROW(UserModel::FromJsonText(stored.GetString(PlayerPrefSO::USER_KEY)));
}

TEST_F(ClosingTest, TheRecordOfTheLastMomentsIsSavedAtTheClose) {
  StartGame();
  User().gold = BigDouble(1234);  // a change no save followed yet
  game->Close();
  EXPECT_TRUE(game->Engine().paused());
  QuitGame();  // the pause already ran; the destructor does not run it twice

  UserModel saved = UserModel::FromJsonText(Stored().GetString(PlayerPrefSO::USER_KEY));
  EXPECT_DOUBLE_EQ(saved.gold.ToDouble(), 1234);
}

TEST_F(ClosingTest, AGameClosedBeforeItStartedLeavesTheStoredRecordAlone) {
  StartGame();
  User().stage = 5;
  Assets().playerPrefSO.SaveUserInPlayerPref();
  QuitGame();

  BuildGame();  // never framed: the profile has not read the record yet
  QuitGame();
  EXPECT_EQ(UserModel::FromJsonText(Stored().GetString(PlayerPrefSO::USER_KEY)).stage, 5);
}

// The locale variables as the test found them, put back afterwards.
class LocaleEnvironment {
 public:
  LocaleEnvironment() {
    for (Saved& saved : saved_) {
      if (const char* value = std::getenv(saved.name)) saved.value = value;
    }
  }
  ~LocaleEnvironment() {
    for (const Saved& saved : saved_) {
      if (saved.value) setenv(saved.name, saved.value->c_str(), 1);
      else unsetenv(saved.name);
    }
  }
  LocaleEnvironment(const LocaleEnvironment&) = delete;
  LocaleEnvironment& operator=(const LocaleEnvironment&) = delete;

 private:
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  };
  Saved saved_[3] = {{"LC_ALL", {}}, {"LC_MESSAGES", {}}, {"LANG", {}}};
};

TEST_F(ClosingTest, ATraditionalChineseSystemStartsANewPlayerInTraditionalChinese) {
  LocaleEnvironment restore;
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  setenv("LANG", "zh_TW.UTF-8", 1);
  deviceLocale.reset();  // the composition's own reading of the device
  StartGame();

  EXPECT_EQ(Assets().playerPrefSO.Language(), "ZH_TW");
  const std::string shown = Parts().inGameUi->fishHpText->text();
  EXPECT_NE(shown.find("米待收線"), std::string::npos) << shown;
  // The device's choice is not stored: a later change of the system is followed.
  QuitGame();
  EXPECT_FALSE(Stored().HasKey(PlayerPrefSO::LANGUAGE_KEY));
}

}  // namespace
}  // namespace driftline::e2e
