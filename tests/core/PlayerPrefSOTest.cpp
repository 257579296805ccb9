/*
 * Tests how a player profile is loaded, changed, stored and restored. The fixture holds a
 * preference store and a credential store in a temporary directory, a clock under test control and
 * a log that can be searched; Start() builds a profile on those stores and resets it. Calling
 * Start() again in the same test therefore acts as a restart: what the new profile knows must come
 * from the stores. The tests change state through a profile, or write raw values into the stores
 * first, then check the profile, the stored keys and the log together. Services such as
 * localisation, backups and the follower catalogue are attached separately, and those that take
 * part in loading must be attached before ResetState().
 */
#include "core/PlayerPrefSO.h"

#include <gtest/gtest.h>

#include <ostream>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/RecordBackups.h"
#include "device/CredentialStore.h"
#include "device/PreferenceStore.h"
#include "engine/runtime/Clock.h"
#include "engine/runtime/Log.h"
#include "support/TempDir.h"

namespace driftline {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::LogLevel;

// Keeps the codes in call order, so a test can check both the chosen language and that the switch
// was made exactly once.
class RecordingLanguageSwitch : public LanguageSwitch {
 public:
  void SwitchLanguage(const std::string& languageCode) override { switched.push_back(languageCode); }
  std::vector<std::string> switched;
};

// Stands in for the follower catalogue with a simple sum, so expected damage can be worked out by
// hand: follower 20 at level 5 gives 25.
class TableFollowerDps : public FollowerDpsSource {
 public:
  // Each follower does (id + level) damage per second.
  BigDouble FollowerDps(int64_t followerId, int level) const override {
    return BigDouble(static_cast<double>(followerId + level));
  }
};

// Member order matters, because C++ builds members from top to bottom and destroys them in
// reverse. The directory exists before the stores open files in it and outlives them, and the
// clock and log sink outlive the scoped objects that install them.
class PlayerPrefSOTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  device::PreferenceStore preferences{dir.Path() / "preferences.db"};
  device::CredentialStore credentials{dir.Path() / "credentials"};
  // 17:05:09 UTC with an offset of 480 minutes is 01:05:09 on 15 March local time. UTC and local
  // dates differ, so a mix-up of the two shows in the expected strings. The exact timestamps below
  // rely on the clock standing still until a test advances it.
  engine::TestClock clock{DateTime::FromParts(2021, 3, 14, 17, 5, 9, DateTimeKind::Utc), 8 * 60};
  engine::ScopedClock scopedClock{clock};
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
  engine::ScopedLogSink scopedLog{log};

  // A profile as the start-up component makes it: on the stores, then reset.
  std::unique_ptr<PlayerPrefSO> Start() {
    // Leaves localizationService, deviceLocale, recordBackups and followerCollection untouched. A
    // test that needs one of them during loading has to build the profile itself and call
    // ResetState() afterwards.
    auto profile = std::make_unique<PlayerPrefSO>(preferences, credentials);
    profile->ResetState();
    return profile;
  }
};

// --- first start and settings ---------------------------------------------------------------

TEST_F(PlayerPrefSOTest, FirstStartGivesTheDefaults) {
  auto profile = Start();
  EXPECT_EQ(profile->AccessToken(), "");
  EXPECT_FALSE(profile->IsAccessTokenValid());
  EXPECT_FALSE(profile->isRefreshedToken);
  EXPECT_EQ(profile->SfxVolume(), 1.0f);
  EXPECT_EQ(profile->BgmVolume(), 1.0f);
  EXPECT_TRUE(profile->CanAskToReview());
  EXPECT_FALSE(profile->HasShownTutorial());
  // A profile that has never been saved already counts as having unsaved changes, so the flag's
  // default is true rather than false.
  EXPECT_TRUE(profile->HasLocalUnsavedChanges());
  EXPECT_EQ(profile->LastOnlineTime(), "");
  EXPECT_DOUBLE_EQ(profile->userModel.Attack().ToDouble(), 1.5);
  EXPECT_EQ(profile->userModel.stage, 0);
  EXPECT_TRUE(profile->activePerks.empty());
  // Neutral values differ by kind: a multiplier starts at 1, while the automatic attack rate
  // starts at 0. With a rate of 0 the base attack of 1.5 adds nothing, which is why Dps() is zero
  // below.
  EXPECT_EQ(profile->combinedAlpacaAttackMultiplier, 1.0f);
  EXPECT_EQ(profile->combinedAttacksPerSecond, 0.0f);
  EXPECT_FALSE(profile->bossFishesNoPullBackPerk);
  EXPECT_TRUE(profile->Dps().Equals(BigDouble::Zero));
  EXPECT_FALSE(preferences.HasKey(PlayerPrefSO::USER_KEY));  // nothing written by a start
}

TEST_F(PlayerPrefSOTest, SettingsAreStoredAtOnceAndReadBack) {
  {
    // The inner block destroys the first profile before the second is made. No save method is
    // called, so the values can only arrive if the setters themselves write to the store.
    auto profile = Start();
    profile->SetSfxVolume(0.25f);
    profile->SetBgmVolume(0.0f);
    profile->SetCanAskToReview(false);
    profile->SetHasShownTutorial(true);
    profile->SetHasLocalUnsavedChanges(false);
    profile->SetLanguage("ZH_CN");
    profile->SetLastOnlineTime("03/14/2021 17:05:09");
  }
  // The fallback of -1 is neither flag value, so a missing key fails the check instead of passing
  // as 0 or 1.
  EXPECT_EQ(preferences.GetInt(PlayerPrefSO::HAS_SHOWN_TUTORIAL_KEY, -1), 1);
  EXPECT_EQ(preferences.GetInt(PlayerPrefSO::CAN_ASK_TO_REVIEW_KEY, -1), 0);
  // Checked in the store because Start() attaches no localisation service, and without one a
  // restarted profile reports an empty language.
  EXPECT_EQ(preferences.GetString(PlayerPrefSO::LANGUAGE_KEY), "ZH_CN");

  auto profile = Start();
  EXPECT_EQ(profile->SfxVolume(), 0.25f);
  EXPECT_EQ(profile->BgmVolume(), 0.0f);
  EXPECT_FALSE(profile->CanAskToReview());
  EXPECT_TRUE(profile->HasShownTutorial());
  EXPECT_FALSE(profile->HasLocalUnsavedChanges());
  EXPECT_EQ(profile->LastOnlineTime(), "03/14/2021 17:05:09");
}

// Flags are stored as integers and compared with 1, not tested for non-zero. The review flag
// defaults to true, yet a stored -1 reads as false: the default applies when the key is absent,
// not when its value is odd.
TEST_F(PlayerPrefSOTest, OnlyOneIsATrueFlag) {
  preferences.SetInt(PlayerPrefSO::HAS_SHOWN_TUTORIAL_KEY, 2);
  preferences.SetInt(PlayerPrefSO::CAN_ASK_TO_REVIEW_KEY, -1);
  auto profile = Start();
  EXPECT_FALSE(profile->HasShownTutorial());
  EXPECT_FALSE(profile->CanAskToReview());
}

// The battery saver is on unless 0 is stored; any other value is refused with a warning.
TEST_F(PlayerPrefSOTest, TheBatterySaverIsOnUnlessTurnedOff) {
  struct Case {
    std::optional<int> stored;
    bool on;
    bool warned;
  };
  // Covers an absent key, both valid values and one invalid value on either side. Absent and 1
  // both mean on without a warning; 2 and -1 also mean on, but must be reported.
  for (const Case& c : {Case{std::nullopt, true, false}, Case{0, false, false}, Case{1, true, false},
                        Case{2, true, true}, Case{-1, true, true}}) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "none");
    // Without this, the warning from one case would still be found in the next.
    log->Clear();
    if (c.stored) {
      preferences.SetInt(PlayerPrefSO::BATTERY_SAVER_KEY, *c.stored);
    } else {
      preferences.DeleteKey(PlayerPrefSO::BATTERY_SAVER_KEY);
    }
    EXPECT_EQ(Start()->BatterySaver(), c.on);
    EXPECT_EQ(log->Contains(engine::LogLevel::Warning, "battery saver stays on"), c.warned);
  }
  // Turning the saver off must write an explicit 0, since deleting the key would read as on again.
  Start()->SetBatterySaver(false);
  EXPECT_EQ(preferences.GetInt(PlayerPrefSO::BATTERY_SAVER_KEY, -1), 0);
  EXPECT_FALSE(Start()->BatterySaver());
}

// --- language -------------------------------------------------------------------------------

struct LanguageCase {
  // Empty means that the key is absent, which differs from a stored code that is not recognised.
  std::optional<std::string> stored;
  std::string deviceLocale;
  std::string expected;
  friend void PrintTo(const LanguageCase& c, std::ostream* os) {
    *os << c.stored.value_or("-") << " " << c.deviceLocale;
  }
};

class InitLanguageTest : public PlayerPrefSOTest, public ::testing::WithParamInterface<LanguageCase> {};

// Builds the profile by hand because the language is chosen inside ResetState(), so the service
// and the locale callback must be in place before it runs.
TEST_P(InitLanguageTest, StoredLanguageWinsElseTheDevice) {
  const LanguageCase& c = GetParam();
  if (c.stored) preferences.SetString(PlayerPrefSO::LANGUAGE_KEY, *c.stored);
  RecordingLanguageSwitch localization;
  PlayerPrefSO profile(preferences, credentials);
  profile.localizationService = &localization;
  profile.deviceLocale = [&] { return c.deviceLocale; };
  profile.ResetState();
  EXPECT_EQ(profile.Language(), c.expected);
  // Comparing the whole vector also proves there was a single switch, with no brief change to
  // another language first.
  EXPECT_EQ(localization.switched, std::vector<std::string>{c.expected});
  // The device default is not stored.
  EXPECT_EQ(preferences.HasKey(PlayerPrefSO::LANGUAGE_KEY), c.stored.has_value());
}

// The language part must be exactly "zh", so "zha_CN" gives EN. After that a script beats the
// region: "zh_Hans_HK" gives ZH_CN although HK alone gives ZH_TW. Encoding and modifier suffixes
// such as ".big5hkscs@stroke" do not change the result, and "zh" with neither script nor region
// gives ZH_CN. An unrecognised stored code falls back to the device but stays in the store.
INSTANTIATE_TEST_SUITE_P(
    Cases, InitLanguageTest,
    ::testing::Values(
        LanguageCase{std::nullopt, "zh_TW.UTF-8", "ZH_TW"}, LanguageCase{std::nullopt, "zh-Hant-HK", "ZH_TW"},
        LanguageCase{std::nullopt, "zh_CN.UTF-8", "ZH_CN"}, LanguageCase{std::nullopt, "zh-Hans", "ZH_CN"},
        LanguageCase{std::nullopt, "de_DE.UTF-8", "EN"}, LanguageCase{std::nullopt, "zh_SG.GB2312", "ZH_CN"},
        LanguageCase{std::nullopt, "zh_MO", "ZH_TW"}, LanguageCase{std::nullopt, "zh_HK.big5hkscs@stroke", "ZH_TW"},
        LanguageCase{std::nullopt, "zh_Hans_HK", "ZH_CN"},  // the script decides
        LanguageCase{std::nullopt, "zh", "ZH_CN"}, LanguageCase{std::nullopt, "zha_CN", "EN"},  // Zhuang, not Chinese
        LanguageCase{std::nullopt, "en_TW.UTF-8", "EN"}, LanguageCase{std::nullopt, "C", "EN"},
        LanguageCase{std::nullopt, "", "EN"}, LanguageCase{"EN", "zh_TW.UTF-8", "EN"},
        LanguageCase{"ZH_CN", "en_US", "ZH_CN"}, LanguageCase{"Klingon", "zh_TW", "ZH_TW"}));  // unknown code: device

// Even a valid stored code is not taken up without the service: Language() stays empty rather than
// becoming "ZH_TW".
TEST_F(PlayerPrefSOTest, WithoutALocalisationServiceInitLanguageDoesNothing) {
  preferences.SetString(PlayerPrefSO::LANGUAGE_KEY, "ZH_TW");
  auto profile = Start();
  EXPECT_EQ(profile->Language(), "");
}

// --- number style ---------------------------------------------------------------------------

TEST_F(PlayerPrefSOTest, TheNumberStyleIsStoredAtOnceAndReadBack) {
  {
    auto profile = Start();
    EXPECT_EQ(profile->CurrentNumberStyle(), NumberStyle::GameNotation);
    EXPECT_FALSE(preferences.HasKey(PlayerPrefSO::NUMBER_STYLE_KEY));  // the default is not stored
    profile->SetNumberStyle(NumberStyle::ChineseUnits);
  }
  // The style is stored as a name, not as the number of the enum value, so this text is part of
  // the stored format and renaming it would make existing settings unknown.
  EXPECT_EQ(preferences.GetString(PlayerPrefSO::NUMBER_STYLE_KEY), "chinese_units");
  EXPECT_EQ(Start()->CurrentNumberStyle(), NumberStyle::ChineseUnits);
  // Covers both starts: neither an absent key nor a known name may cause a log entry.
  EXPECT_TRUE(log->entries().empty());
}

TEST_F(PlayerPrefSOTest, AnUnknownStoredNumberStyleGivesTheGameNotationAndIsLogged) {
  // Names must match exactly, so a different case or a trailing blank makes them unknown. An empty
  // stored string counts as unknown and is logged, unlike an absent key.
  for (const char* stored : {"roman", "", "CHINESE_UNITS", "chinese_units "}) {
    SCOPED_TRACE(stored);
    log->Clear();
    preferences.SetString(PlayerPrefSO::NUMBER_STYLE_KEY, stored);
    EXPECT_EQ(Start()->CurrentNumberStyle(), NumberStyle::GameNotation);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "Stored number style \"" + std::string(stored) + "\" is unknown"));
  }
  // An integer under a key that is read as a string must also end in the default and a warning,
  // not in an exception.
  preferences.SetInt(PlayerPrefSO::NUMBER_STYLE_KEY, 1);  // another type altogether
  EXPECT_EQ(Start()->CurrentNumberStyle(), NumberStyle::GameNotation);
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "number style"));
}

// 123456789 is 123.456789 million, shown as 123.46M, and 1.23456789 times 10^8, shown as 1.23 with
// the Chinese unit. The language picks the script of that unit only; in game notation EN and ZH_TW
// look the same.
TEST_F(PlayerPrefSOTest, AmountsFollowTheNumberStyleAndTheLanguagesScript) {
  struct Case {
    NumberStyle style;
    const char* language;
    const char* shown;
  } cases[] = {
      {NumberStyle::GameNotation, "EN", "123.46M"},   {NumberStyle::GameNotation, "ZH_TW", "123.46M"},
      {NumberStyle::ChineseUnits, "ZH_CN", "1.23亿"}, {NumberStyle::ChineseUnits, "ZH_TW", "1.23億"},
      {NumberStyle::ChineseUnits, "EN", "1.23亿"},  // the units have no English names
  };
  auto profile = Start();
  for (const Case& c : cases) {
    profile->SetNumberStyle(c.style);
    profile->SetLanguage(c.language);
    // Starts non-empty to show that AppendAmount adds to the string and keeps what the caller
    // already put there.
    std::string shown = "x";
    profile->AppendAmount(BigDouble(123456789), shown);
    EXPECT_EQ(shown, std::string("x") + c.shown) << c.language;
  }
}

// --- the record -----------------------------------------------------------------------------

TEST_F(PlayerPrefSOTest, SavedRecordIsLoadedAtTheNextStart) {
  {
    auto profile = Start();
    // Lowered first, so that the check after saving proves that SaveUserInPlayerPref() raises the
    // flag itself.
    profile->SetHasLocalUnsavedChanges(false);
    profile->userModel.gold = BigDouble(12345.0);
    profile->userModel.stage = 42;
    profile->userModel.AddFish(5, 1.5f, Rarity::Rare);
    profile->SaveUserInPlayerPref();
    EXPECT_TRUE(profile->HasLocalUnsavedChanges());
  }
  auto profile = Start();
  EXPECT_DOUBLE_EQ(profile->userModel.gold.ToDouble(), 12345.0);
  EXPECT_EQ(profile->userModel.stage, 42);
  EXPECT_NE(profile->userModel.GetFish(5), nullptr);
  EXPECT_TRUE(profile->HasLocalUnsavedChanges());
  // Saving stamps the record with local time and its offset: 17:05:09 UTC plus eight hours is
  // 01:05:09 on the next day.
  EXPECT_EQ(profile->userModel.updated_at, "2021-03-15T01:05:09.0000000+08:00");
}

TEST_F(PlayerPrefSOTest, UnreadableRecordIsKeptAsideAndANewOneStarted) {
  // One bad field rejects the whole record. The stage of 42 is well formed but is not rescued, so
  // the new record starts at stage 0.
  const std::string broken = R"({"gold_str":"lots","stage":42})";
  preferences.SetString(PlayerPrefSO::USER_KEY, broken);
  auto profile = Start();

  // The key carries the UTC time of the start that found the record, unlike updated_at, which uses
  // local time.
  const std::string backupKey = "user_unreadable_20210314T170509Z";
  EXPECT_EQ(preferences.GetString(backupKey), broken);
  EXPECT_TRUE(log->Contains(LogLevel::Error, backupKey));
  // The log must name the field that failed as well as the backup key, so that the kept text can
  // be found and understood.
  EXPECT_TRUE(log->Contains(LogLevel::Error, "gold_str"));
  EXPECT_EQ(profile->userModel.stage, 0);
  EXPECT_DOUBLE_EQ(profile->userModel.Attack().ToDouble(), 1.5);

  // Play on: saves go to "user" only.
  profile->userModel.stage = 3;
  profile->SaveUserInPlayerPref();
  profile->SaveUserInPlayerPref();
  EXPECT_EQ(preferences.GetString(backupKey), broken);
  EXPECT_EQ(UserModel::FromJsonText(preferences.GetString(PlayerPrefSO::USER_KEY)).stage, 3);

  // The next start reads the new record and keeps no further copy.
  log->Clear();
  auto restarted = Start();
  EXPECT_EQ(restarted->userModel.stage, 3);
  EXPECT_FALSE(log->Contains(LogLevel::Error, "user_unreadable_"));
}

// With backups, an unreadable record gives way to the newest copy that reads, which is
// saved at once; the unreadable text stays kept aside.
TEST_F(PlayerPrefSOTest, UnreadableRecordGivesWayToTheNewestBackupThatReads) {
  RecordBackups backups(dir.Path());
  // The older copy is good and the newer one has text where a number belongs. The search must go
  // past the newest copy and settle on stage 25. The second between the writes sets their order
  // and is also why the kept key ends in 10Z rather than 09Z.
  backups.Write(R"({"stage":25,"gold_str":"300"})");
  clock.AdvanceSeconds(1);
  backups.Write(R"({"stage":"damaged"})");
  preferences.SetString(PlayerPrefSO::USER_KEY, "{ cut");
  // Start() will not do here: the backups are consulted during ResetState(), so they must be
  // attached before it.
  PlayerPrefSO profile(preferences, credentials);
  profile.recordBackups = &backups;
  profile.ResetState();
  EXPECT_EQ(profile.UserSource(), RecordSource::Backup);
  EXPECT_EQ(profile.userModel.stage, 25);
  // No save is called in this test, so the recovered record must have been written by
  // ResetState(). Otherwise the next start would meet the same unreadable text.
  EXPECT_EQ(UserModel::FromJsonText(preferences.GetString(PlayerPrefSO::USER_KEY)).stage, 25);
  EXPECT_EQ(preferences.GetString("user_unreadable_20210314T170510Z"), "{ cut");

  // A first start has no record to lose: the backups are not asked.
  device::PreferenceStore fresh(dir.Path() / "other.db");
  PlayerPrefSO newcomer(fresh, credentials);
  newcomer.recordBackups = &backups;
  newcomer.ResetState();
  EXPECT_EQ(newcomer.UserSource(), RecordSource::New);
  EXPECT_EQ(newcomer.userModel.stage, 0);
}

// The key has a resolution of one second and the clock does not move here. Different content must
// not overwrite the first copy, so the second key gets the suffix "_2".
TEST_F(PlayerPrefSOTest, TwoUnreadableRecordsInOneSecondGetTwoBackups) {
  preferences.SetString(PlayerPrefSO::USER_KEY, "first {");
  Start();
  preferences.SetString(PlayerPrefSO::USER_KEY, "second {");
  Start();
  EXPECT_EQ(preferences.GetString("user_unreadable_20210314T170509Z"), "first {");
  EXPECT_EQ(preferences.GetString("user_unreadable_20210314T170509Z_2"), "second {");
}

// Feeds single records whose numbers are out of range to the same check.
class UnreadableNumberTest : public PlayerPrefSOTest, public ::testing::WithParamInterface<const char*> {};

// Numbers beyond a double stop the JSON reader itself; that is an unreadable record too.
TEST_P(UnreadableNumberTest, RecordIsKeptAsideAndANewOneStarted) {
  const std::string broken = GetParam();
  preferences.SetString(PlayerPrefSO::USER_KEY, broken);
  std::unique_ptr<PlayerPrefSO> profile;
  // An exception from the number parser must be handled inside loading. If it escaped, the player
  // could not start at all, and the checks below would have no profile to use.
  ASSERT_NO_THROW(profile = Start());
  EXPECT_EQ(preferences.GetString("user_unreadable_20210314T170509Z"), broken);
  EXPECT_TRUE(log->Contains(LogLevel::Error, "user_unreadable_20210314T170509Z"));
  EXPECT_EQ(profile->userModel.stage, 0);
  EXPECT_EQ(profile->userModel.Level(), 0);
}

// The largest double is about 1.8e308, which 1e309 and 1e400 exceed. 1e39 fits a double but not a
// float, whose limit is about 3.4e38, so the last case tests a narrower range. The valid stage of
// 4 beside the bad id is dropped with the rest.
INSTANTIATE_TEST_SUITE_P(Cases, UnreadableNumberTest,
                         ::testing::Values(R"({"stage":1e400})", R"({"level":-1e309})", R"({"id":1e309,"stage":4})",
                                           R"({"user_fishes":[{"fish_id":1,"smallest_fish_collected":-1e309}]})",
                                           R"({"user_fishes":[{"fish_id":1,"largest_fish_collected":1e39}]})"));

// Starts that save nothing find the same unreadable record each time: one copy is enough.
TEST_F(PlayerPrefSOTest, UnreadableRecordIsKeptOnceHoweverOftenItIsFound) {
  preferences.SetString(PlayerPrefSO::USER_KEY, "{broken");
  Start();
  clock.AdvanceSeconds(60);
  log->Clear();
  Start();
  clock.AdvanceSeconds(60);
  Start();
  EXPECT_EQ(preferences.GetString("user_unreadable_20210314T170509Z"), "{broken");
  // The second and third starts ran at 17:06:09 and 17:07:09. Keys with those times would mean
  // that the same text had been copied again.
  EXPECT_FALSE(preferences.HasKey("user_unreadable_20210314T170609Z"));
  EXPECT_FALSE(preferences.HasKey("user_unreadable_20210314T170709Z"));
  // The log was cleared after the first start, so this message comes from a later one: it still
  // points to the copy made earlier.
  EXPECT_TRUE(log->Contains(LogLevel::Error, "user_unreadable_20210314T170509Z"));

  // Another unreadable content gets its own copy.
  preferences.SetString(PlayerPrefSO::USER_KEY, "{broken again");
  Start();
  // The clock has not moved since the third start, so the new text is filed under 17:07:09, the
  // very key that was absent above.
  EXPECT_EQ(preferences.GetString("user_unreadable_20210314T170709Z"), "{broken again");
  EXPECT_EQ(preferences.GetString("user_unreadable_20210314T170509Z"), "{broken");
}

// The parameter is the offset from UTC in minutes; 345, for example, is UTC+5:45.
class RecordAcrossZonesTest : public PlayerPrefSOTest, public ::testing::WithParamInterface<int> {};

// Perks without an end time are kept as the calendar's first date; east of UTC that date
// once came back unreadable at the third start and the whole record went aside. The same
// for the calendar's last date west of UTC, and for a player who travels between starts.
TEST_P(RecordAcrossZonesTest, RecordSurvivesEveryStart) {
  clock.SetUtcOffsetMinutes(GetParam());
  preferences.SetString(PlayerPrefSO::USER_KEY,
                        R"({"user_fishes":[{"fish_id":7,"number_collected":10,"rarity_star":0}],
                            "user_perks":[{"perk_id":1,"end_time":""},{"perk_id":2,"end_time":null},
                                          {"perk_id":3},{"perk_id":4,"end_time":"9999-12-31T23:59:59"},
                                          {"perk_id":5,"end_time":"0001-01-01T00:00:00.0000000"}]})");
  // Loading and saving in turn makes the dates pass through text repeatedly, so a shift that a
  // single round would hide can build up. One fish is added and saved per start, so the count of
  // 10 + start also proves that no start lost the record.
  for (int start = 1; start <= 4; ++start) {
    SCOPED_TRACE(start);
    // Flips the zone for the last start, for example from UTC+9 to UTC-9, so dates saved in one
    // zone are read in another. At offset 0 it changes nothing.
    if (start == 4) clock.SetUtcOffsetMinutes(-GetParam());
    auto profile = Start();
    ASSERT_NE(profile->userModel.GetFish(7), nullptr);
    profile->userModel.AddFish(7, 1.0f, Rarity::Common);
    EXPECT_EQ(profile->userModel.GetFish(7)->number_collected, 10 + start);
    // Five perks went in with an end time that is empty, null, missing, the last date or the first
    // date. None of these forms may cause a perk to be dropped.
    EXPECT_EQ(profile->userModel.UserPerks().Size(), 5u);
    profile->SaveUserInPlayerPref();
  }
  EXPECT_FALSE(log->Contains(LogLevel::Error, "user_unreadable_"));
}

INSTANTIATE_TEST_SUITE_P(Zones, RecordAcrossZonesTest, ::testing::Values(-720, -300, 0, 345, 540, 720));

// Local and server save ids before the merge, and the one that must remain. A local id wins, the
// server's fills an empty one, and if both are empty a new one is made.
struct ServerSaveIdCase {
  std::string local;
  std::string server;
  std::string expected;  // empty: a new one is made
  friend void PrintTo(const ServerSaveIdCase& c, std::ostream* os) {
    *os << "\"" << c.local << "\" \"" << c.server << "\"";
  }
};

class InitUserWithServerDataTest : public PlayerPrefSOTest, public ::testing::WithParamInterface<ServerSaveIdCase> {};

// Gives local and server different stages and gold, so progress copied by mistake would show:
// stage 55 must not become 999. Only the id, the identities and, where the local one is empty, the
// save id come from the server.
TEST_P(InitUserWithServerDataTest, TakesOnlyTheServersIdentity) {
  const ServerSaveIdCase& c = GetParam();
  auto profile = Start();
  profile->userModel.save_id = c.local;
  profile->userModel.stage = 55;
  profile->userModel.gold = BigDouble(700.0);
  UserModel server = UserModel::FromJsonText("{}");
  server.id = 99;
  server.save_id = c.server;
  server.stage = 999;
  server.gold = BigDouble(1e50);
  server.user_identities.push_back(UserIdentityModel{{5}, "****1234"});
  profile->SetHasLocalUnsavedChanges(false);

  profile->InitUserWithServerData(server);

  const UserModel& local = profile->userModel;
  EXPECT_EQ(local.id, 99);
  ASSERT_EQ(local.user_identities.size(), 1u);
  EXPECT_EQ(local.user_identities[0].masked_platform_user_id, "****1234");
  EXPECT_EQ(local.stage, 55);
  EXPECT_DOUBLE_EQ(local.gold.ToDouble(), 700.0);
  if (c.expected.empty()) {
    // A generated id cannot be predicted, so only its length of 16 characters is checked, and
    // further down that the same id was stored.
    EXPECT_EQ(local.save_id.size(), 16u);
    EXPECT_NE(local.save_id, c.server);
  } else {
    EXPECT_EQ(local.save_id, c.expected);
  }
  EXPECT_TRUE(profile->HasLocalUnsavedChanges());
  // The merge must save by itself. If a newly made save id stayed in memory only, the next start
  // would not know it.
  UserModel stored = UserModel::FromJsonText(preferences.GetString(PlayerPrefSO::USER_KEY));
  EXPECT_EQ(stored.id, 99);
  EXPECT_EQ(stored.save_id, local.save_id);
}

INSTANTIATE_TEST_SUITE_P(Cases, InitUserWithServerDataTest,
                         ::testing::Values(ServerSaveIdCase{"localSave0000001", "serverSave000001", "localSave0000001"},
                                           ServerSaveIdCase{"", "serverSave000001", "serverSave000001"},
                                           ServerSaveIdCase{"localSave0000001", "", "localSave0000001"},
                                           ServerSaveIdCase{"", "", ""}));

// --- token ----------------------------------------------------------------------------------

TEST_F(PlayerPrefSOTest, TokenLivesOnlyInTheCredentialStoreAndIsNeverLogged) {
  const std::string secret = "eyJhbGciOi.secret-token-value";
  {
    auto profile = Start();
    // The expiry lies almost seven hours ahead of the test clock, so the token is valid both now
    // and after the restart below.
    profile->SetAccessToken(TokenModel{0, "2021-03-15T00:00:00Z", secret});
    EXPECT_TRUE(profile->isRefreshedToken);
    EXPECT_EQ(profile->AccessToken(), secret);
    EXPECT_TRUE(profile->IsAccessTokenValid());
    // Writes the record while a token is set, so the later search of the stored text would find
    // the token if it were part of the record.
    profile->SaveUserInPlayerPref();
  }
  EXPECT_FALSE(preferences.HasKey(PlayerPrefSO::ACCESS_TOKEN_KEY));
  EXPECT_FALSE(preferences.HasKey(PlayerPrefSO::ACCESS_TOKEN_EXPIRE_KEY));
  EXPECT_EQ(credentials.Get(PlayerPrefSO::ACCESS_TOKEN_KEY), secret);
  EXPECT_EQ(preferences.GetString(PlayerPrefSO::USER_KEY).find(secret), std::string::npos);

  auto profile = Start();
  EXPECT_EQ(profile->AccessToken(), secret);
  EXPECT_FALSE(profile->isRefreshedToken);  // not refreshed during this run
  // Valid after a restart means that the expiry was kept along with the token, since a token
  // without an expiry counts as invalid.
  EXPECT_TRUE(profile->IsAccessTokenValid());

  // Passing no token signs the profile out: the stored token goes too, not just the copy in
  // memory, and the refreshed flag stays down.
  profile->SetAccessToken(std::nullopt);
  EXPECT_EQ(profile->AccessToken(), "");
  EXPECT_FALSE(profile->isRefreshedToken);
  EXPECT_FALSE(profile->IsAccessTokenValid());
  EXPECT_EQ(credentials.Get(PlayerPrefSO::ACCESS_TOKEN_KEY), "");
  // The log was not cleared in between, so this covers setting, saving, restarting and removing
  // the token.
  EXPECT_FALSE(log->ContainsAnywhere(secret));
}

struct ExpiryCase {
  const char* what;
  std::string token;
  std::string expire;
  bool valid;
  friend void PrintTo(const ExpiryCase& c, std::ostream* os) { *os << c.what; }
};

// Runs the expiry forms below through SetAccessToken(), so storing and parsing are tested
// together.
class TokenValidityTest : public PlayerPrefSOTest, public ::testing::WithParamInterface<ExpiryCase> {};

// Now is 2021-03-14 17:05:09 UTC, 2021-03-15 01:05:09 local at UTC+8.
TEST_P(TokenValidityTest, ValidStrictlyBeforeTheExpiry) {
  const ExpiryCase& c = GetParam();
  auto profile = Start();
  profile->SetAccessToken(TokenModel{0, c.expire, c.token});
  EXPECT_EQ(profile->IsAccessTokenValid(), c.valid) << c.what;
}

// Times without an offset are local: 02:00:00 on 15 March is 18:00:00 UTC, still ahead. Missing
// seconds count as zero, so 01:05 is nine seconds past. 18:06+01:00 is 17:06:00 UTC, 51 seconds
// ahead. Fractions count, so one microsecond ahead is enough. The slash form puts the month first,
// which makes 15/03 unreadable, and text after the time spoils the whole value.
INSTANTIATE_TEST_SUITE_P(
    Cases, TokenValidityTest,
    ::testing::Values(ExpiryCase{"one second ahead", "t", "2021-03-14T17:05:10Z", true},
                      ExpiryCase{"at the instant", "t", "2021-03-14T17:05:09Z", false},
                      ExpiryCase{"same instant, local form", "t", "2021-03-15T01:05:09+08:00", false},
                      ExpiryCase{"past", "t", "2021-03-14T17:05:08.9999999Z", false},
                      ExpiryCase{"local wall clock ahead", "t", "2021-03-15T02:00:00", true},
                      ExpiryCase{"a blank for the T", "t", "2021-03-14 17:05:10Z", true},
                      ExpiryCase{"no seconds, local, ahead", "t", "2021-03-15 01:06", true},
                      ExpiryCase{"no seconds, local, past", "t", "2021-03-15 01:05", false},
                      ExpiryCase{"no seconds, offset", "t", "2021-03-14T18:06+01:00", true},
                      ExpiryCase{"invariant form ahead", "t", "03/15/2021 01:05:10", true},
                      ExpiryCase{"invariant form at the instant", "t", "03/15/2021 01:05:09", false},
                      ExpiryCase{"microseconds ahead", "t", "2021-03-14 17:05:09.000001Z", true},
                      ExpiryCase{"trailing text", "t", "2030-01-01T00:00:00Z!", false},
                      ExpiryCase{"day and month swapped", "t", "15/03/2021 01:05:10", false},
                      ExpiryCase{"no token", "", "2030-01-01T00:00:00Z", false},
                      ExpiryCase{"no expiry", "t", "", false}));

TEST_F(PlayerPrefSOTest, UnreadableExpiryMakesTheTokenInvalidWithAWarning) {
  auto profile = Start();
  profile->SetAccessToken(TokenModel{0, "next Tuesday", "secret-token"});
  EXPECT_FALSE(profile->IsAccessTokenValid());
  // An unreadable expiry fails closed: the token is refused, and the warning gives the reason
  // without quoting the token.
  EXPECT_TRUE(log->Contains(LogLevel::Warning, "expiry cannot be read"));
  EXPECT_FALSE(log->ContainsAnywhere("secret-token"));
}

// --- live damage ----------------------------------------------------------------------------

TEST_F(PlayerPrefSOTest, ActiveDamageCountsTheLastThreeSeconds) {
  auto profile = Start();
  profile->AddActiveDamage(BigDouble(30.0));
  clock.AdvanceSeconds(0.4);
  profile->AddActiveDamage(BigDouble(30.0));
  clock.AdvanceSeconds(0.4);
  profile->AddActiveDamage(BigDouble(40.0));
  // The divisor is the full window of three seconds, even though these hits span only 0.8 seconds:
  // (30 + 30 + 40) / 3. The automatic attack rate is 0, so nothing else adds to Dps().
  EXPECT_NEAR(profile->Dps().ToDouble(), 100.0 / 3.0, 1e-12);

  // The hits are now 3.8, 3.4 and 3.0 seconds old. The limit is inclusive, so only the last stays,
  // and one more millisecond removes it too.
  clock.AdvanceSeconds(3.0);  // exactly 3000 ms after the last hit: still inside
  profile->UpdateActiveDamage();
  EXPECT_EQ(profile->ActiveDamageDatas().size(), 1u);
  EXPECT_NEAR(profile->Dps().ToDouble(), 40.0 / 3.0, 1e-12);

  clock.AdvanceSeconds(0.001);
  profile->UpdateActiveDamage();
  EXPECT_TRUE(profile->ActiveDamageDatas().empty());
  EXPECT_TRUE(profile->TotalActiveDamage().Equals(BigDouble::Zero));
  EXPECT_TRUE(profile->Dps().Equals(BigDouble::Zero));
}

TEST_F(PlayerPrefSOTest, TrimStopsAtTheFirstHitInsideTheWindow) {
  auto profile = Start();
  profile->AddActiveDamage(BigDouble(1.0));
  clock.AdvanceSeconds(2.0);
  profile->AddActiveDamage(BigDouble(2.0));
  clock.AdvanceSeconds(1.5);  // ages 3.5 s and 1.5 s
  profile->UpdateActiveDamage();
  // Hits are kept oldest first, so trimming works from the front. The hit of 1 leaves, the hit of
  // 2 stays, and the total must follow the list.
  ASSERT_EQ(profile->ActiveDamageDatas().size(), 1u);
  EXPECT_DOUBLE_EQ(profile->ActiveDamageDatas().front().damage.ToDouble(), 2.0);
  EXPECT_DOUBLE_EQ(profile->TotalActiveDamage().ToDouble(), 2.0);
}

// The total keeps 15 significant digits, so 1e14 + 0.3 + 7.77 rounds the small hits; taking
// them back one by one would leave -0.07 behind. The window holds what is left, exactly.
TEST_F(PlayerPrefSOTest, TrimLeavesNoRoundingResidue) {
  auto profile = Start();
  profile->AddActiveDamage(BigDouble(1e14));
  profile->AddActiveDamage(BigDouble(0.3));
  clock.AdvanceSeconds(2.0);
  profile->AddActiveDamage(BigDouble(7.77));
  // The first two hits are now 3.5 seconds old and leave, while 7.77 is 1.5 seconds old and stays.
  // The total has to be built from the remaining hits rather than by subtraction.
  clock.AdvanceSeconds(1.5);
  profile->UpdateActiveDamage();
  EXPECT_DOUBLE_EQ(profile->TotalActiveDamage().ToDouble(), 7.77);

  clock.AdvanceSeconds(2.0);
  profile->UpdateActiveDamage();
  EXPECT_TRUE(profile->TotalActiveDamage().Equals(BigDouble::Zero));
  // A tiny residue would pass a tolerant comparison but could still be displayed, so the shown
  // text is checked as well.
  EXPECT_EQ(profile->Dps().ToGameNotation(), "0");
}

TEST_F(PlayerPrefSOTest, IdleDpsSumsFollowersAndAutomaticAttacks) {
  auto profile = Start();
  profile->userModel.AddFollower(10);
  profile->userModel.AddFollower(20);
  profile->userModel.GetFollower(20)->SetLevel(5);
  profile->combinedFollowerAttackMultiplier = 2;
  profile->combinedAttacksPerSecond = 3;

  // No catalogue yet: only the alpaca's automatic attacks (1.5 × 3).
  EXPECT_DOUBLE_EQ(profile->IdleDps().ToDouble(), 4.5);

  TableFollowerDps catalogue;
  profile->followerCollection = &catalogue;
  // Follower 10 is at level 0 and gives 10; follower 20 at level 5 gives 25. The multiplier
  // doubles their sum to 70 but leaves the alpaca's 4.5 alone, for 74.5 in total.
  EXPECT_DOUBLE_EQ(profile->IdleDps().ToDouble(), (10 + 25) * 2 + 4.5);

  profile->AddActiveDamage(BigDouble(9.0));
  // Dps() adds the active part to the idle part: a hit of 9 spread over three seconds is 3.
  EXPECT_DOUBLE_EQ(profile->Dps().ToDouble(), 74.5 + 3.0);
}

// Resets the same object a second time after changing it. Perk effects and recent hits belong to
// one session, so ResetState() must clear them itself instead of relying on a freshly built
// profile.
TEST_F(PlayerPrefSOTest, ResetStateStartsFromNeutralPerksAndNoDamage) {
  auto profile = Start();
  profile->activePerks.insert(3);
  profile->combinedGoldMultiplier = 6;
  profile->combinedAttacksPerSecond = 2;
  profile->bossFishesNoPullBackPerk = true;
  profile->AddActiveDamage(BigDouble(50.0));
  profile->ResetState();
  EXPECT_TRUE(profile->activePerks.empty());
  EXPECT_EQ(profile->combinedGoldMultiplier, 1.0f);
  EXPECT_EQ(profile->combinedAttacksPerSecond, 0.0f);
  EXPECT_FALSE(profile->bossFishesNoPullBackPerk);
  EXPECT_TRUE(profile->ActiveDamageDatas().empty());
  EXPECT_TRUE(profile->Dps().Equals(BigDouble::Zero));
}

}  // namespace
}  // namespace driftline
