/*
 * Exercises LocalizationService on small tables written to a temporary asset root, and at the end
 * on the shipped ones. A language code selects a table and is stored in the preferences, from
 * which a later service picks it up again; a code without a table shows English. The tests also
 * cover the change listeners, the process-wide instance with its Configure, Instance and TearDown
 * order, and KeptText, which holds on to a looked-up text across switches and services.
 */
#include "localization/LocalizationService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "device/PreferenceStore.h"
#include "localization/KeptText.h"
#include "engine/runtime/Log.h"
#include "support/TempDir.h"

namespace {

using driftline::KeptText;
using driftline::LocalizationService;
namespace fs = std::filesystem;

// Creates the parent folders first, because opening a stream does not. Binary mode writes the line
// ends and UTF-8 bytes unchanged.
void WriteFile(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// An asset root with small EN and ZH_TW tables, and a preference store of its own.
class LocalizationServiceTest : public testing::Test {
 protected:
  void SetUp() override {
    // Added before a test body creates its service, so messages logged during creation are
    // captured too.
    engine::Log::AddSink(log);
    WriteFile(Root() / "Localization" / "EN.csv", "Key,EN\nGold,Gold\nOnlyEnglish,English only\n");
    WriteFile(Root() / "Localization" / "ZH_TW.csv", "Key,ZH_TW\nGold,金幣\n");
  }
  void TearDown() override {
    // Drops the process-wide service while the preference store passed to Configure still exists,
    // and keeps one test's instance from reaching the next. The qualifier is needed: a bare
    // TearDown() would call this method again.
    LocalizationService::TearDown();
    engine::Log::RemoveSink(log);
  }

  fs::path Root() const { return dir.Path() / "assets"; }

  // Declared first because the preference store's path is built from it; being destroyed last, it
  // also outlives the store.
  testsupport::TempDir dir;
  device::PreferenceStore preferences{dir.Path() / "prefs.db"};
  std::shared_ptr<engine::CaptureLogSink> log = std::make_shared<engine::CaptureLogSink>();
};

TEST_F(LocalizationServiceTest, PlaceholderTexts) {
  LocalizationService service(preferences, Root());
  EXPECT_EQ(service.GetTextByKey(""), "[EMPTY]");
  // The cast makes the argument a null const char*, rather than a bare nullptr whose overload is
  // left to the compiler.
  EXPECT_EQ(service.GetTextByKey(static_cast<const char*>(nullptr)), "[EMPTY]");
  EXPECT_EQ(service.GetTextByKey("Gold"), "Gold");
  EXPECT_EQ(service.GetTextByKey("Nope"), "[ERROR KEY Nope]");
  // The key is put into the placeholder literally; braces in it are not treated as a format field.
  EXPECT_EQ(service.GetTextByKey("{0} braces"), "[ERROR KEY {0} braces]");
  for (const auto& entry : log->entries()) EXPECT_EQ(entry.level, engine::LogLevel::Info);

  // Placeholder texts outlive a language change; callers may hold them.
  const std::string& missing = service.GetTextByKey("Nope");
  service.SetLocalization("ZH_TW");
  EXPECT_EQ(missing, "[ERROR KEY Nope]");
}

TEST_F(LocalizationServiceTest, SwitchingLanguageReplacesTheTable) {
  LocalizationService service(preferences, Root());
  ASSERT_EQ(service.Localization(), "EN");
  service.SetLocalization("ZH_TW");
  EXPECT_EQ(service.Localization(), "ZH_TW");
  EXPECT_EQ(service.GetTextByKey("Gold"), "金幣");
  // A key that the current table lacks is not looked up in the English one; only a missing table
  // leads back to English.
  EXPECT_EQ(service.GetTextByKey("OnlyEnglish"), "[ERROR KEY OnlyEnglish]");
  EXPECT_EQ(preferences.GetString("localization"), "ZH_TW");
}

TEST_F(LocalizationServiceTest, CodeWithoutTableFallsBackToEnglishButIsStored) {
  LocalizationService service(preferences, Root());
  service.SetLocalization("ZH_TW");
  service.SetLocalization("ZH_CN");  // no such table in this fixture
  EXPECT_EQ(service.Localization(), "EN");
  EXPECT_EQ(service.GetTextByKey("OnlyEnglish"), "English only");
  // The stored code and the active language may differ: ZH_CN stays stored while EN is shown.
  EXPECT_EQ(preferences.GetString("localization"), "ZH_CN");
}

TEST_F(LocalizationServiceTest, CodeNeverReachesOutsideTheTablesFolder) {
  WriteFile(Root() / "EN.csv", "Key,EN\nGold,Outside\n");
  WriteFile(Root() / "Localization" / "sub" / "x.csv", "Key,EN\nGold,Nested\n");
  LocalizationService service(preferences, Root());
  // The two files written above really exist where "../EN" and "sub/x" would lead, with texts of
  // their own. If a code were followed as a path, Gold would read "Outside" or "Nested".
  for (const char* code : {"../EN", "sub/x", "/etc/hostname", "EN.csv"}) {
    service.SetLocalization(code);
    EXPECT_EQ(service.Localization(), "EN") << code;
    EXPECT_EQ(service.GetTextByKey("Gold"), "Gold") << code;
  }
}

TEST_F(LocalizationServiceTest, MissingEnglishTableShowsKeysAndLogs) {
  // This folder is never created, so even the English fallback has no table; the service must
  // still be made and answer with placeholders.
  LocalizationService service(preferences, dir.Path() / "no-assets");
  EXPECT_EQ(service.Localization(), "EN");
  EXPECT_EQ(service.GetTextByKey("Gold"), "[ERROR KEY Gold]");
  EXPECT_TRUE(log->Contains(engine::LogLevel::Error, "Text table EN is missing"));
}

TEST_F(LocalizationServiceTest, CreationRestoresTheStoredCode) {
  {
    LocalizationService first(preferences, Root());
    first.SetLocalization("ZH_TW");
  }
  device::PreferenceStore reopened(dir.Path() / "prefs.db");
  // The code stored by the first service wins over the device language "English" given here.
  LocalizationService second(reopened, Root(), "English");
  EXPECT_EQ(second.Localization(), "ZH_TW");
  EXPECT_EQ(second.GetTextByKey("Gold"), "金幣");
}

TEST_F(LocalizationServiceTest, CreationWithoutStoredCodeUsesTheDeviceLanguageName) {
  // Language names are not table codes, so a device language falls back to English until
  // the profile sets the game's own code.
  WriteFile(Root() / "Localization" / "Chinese.csv", "Key,X\nGold,Named\n");
  LocalizationService chinese(preferences, Root(), "Chinese");
  EXPECT_EQ(chinese.Localization(), "Chinese");
  EXPECT_EQ(chinese.GetTextByKey("Gold"), "Named");

  // Creation stores the device language it was given, as the last check shows for French. Without
  // this deletion the stored code of the first service would be used and "French" ignored.
  preferences.DeleteKey("localization");
  LocalizationService french(preferences, Root(), "French");
  EXPECT_EQ(french.Localization(), "EN");
  EXPECT_EQ(preferences.GetString("localization"), "French");
}

TEST_F(LocalizationServiceTest, ListenersRunAfterEveryChangeWithTheNewLanguage) {
  LocalizationService service(preferences, Root());
  std::vector<std::string> seen;
  const auto id = service.AddChangeListener(
      [&] { seen.push_back(service.Localization() + ":" + service.GetTextByKey("Gold")); });
  service.SetLocalization("ZH_TW");
  service.SetLocalization("ZH_TW");
  service.SetLocalization("XX");
  service.RemoveChangeListener(id);
  service.SetLocalization("EN");
  // Setting ZH_TW twice notifies twice, even though nothing changes the second time. XX has no
  // table, so the listener already sees EN. The last switch comes after the removal and adds
  // nothing.
  EXPECT_EQ(seen, (std::vector<std::string>{"ZH_TW:金幣", "ZH_TW:金幣", "EN:Gold"}));
}

TEST_F(LocalizationServiceTest, ListenerRemovedDuringNotificationDoesNotRun) {
  LocalizationService service(preferences, Root());
  std::vector<int> ran;
  // Declared ahead of the first listener, which captures it by reference; the real id is filled in
  // below, before the switch that runs the listener.
  LocalizationService::ChangeListenerId second = 0;
  service.AddChangeListener([&] {
    ran.push_back(1);
    service.RemoveChangeListener(second);
    service.AddChangeListener([&] { ran.push_back(3); });
  });
  second = service.AddChangeListener([&] { ran.push_back(2); });
  service.SetLocalization("ZH_TW");
  // Neither the listener removed during the round nor the one added during it runs in that round.
  EXPECT_EQ(ran, (std::vector<int>{1}));
}

TEST_F(LocalizationServiceTest, ProcessWideInstanceLifecycle) {
  EXPECT_EQ(LocalizationService::InstanceIfExists(), nullptr);
  preferences.SetString("localization", "ZH_TW");
  LocalizationService::Configure(preferences, Root());
  // Configure alone makes no instance; the first call of Instance() does, and later calls return
  // the same one.
  EXPECT_EQ(LocalizationService::InstanceIfExists(), nullptr);
  LocalizationService* service = LocalizationService::Instance();
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(LocalizationService::Instance(), service);
  EXPECT_EQ(LocalizationService::InstanceIfExists(), service);
  EXPECT_EQ(service->GetTextByKey("Gold"), "金幣");

  LocalizationService::TearDown();
  // After a tear-down Instance() gives null and does not build a new service until Configure is
  // called again.
  EXPECT_EQ(LocalizationService::Instance(), nullptr);
  EXPECT_EQ(LocalizationService::InstanceIfExists(), nullptr);

  LocalizationService::Configure(preferences, Root());
  EXPECT_NE(LocalizationService::Instance(), nullptr);
}

// A kept text is looked up again after a switch, and for a service made in the place of one
// that is gone (the process-wide one after a tear-down): the old text is no longer valid.
TEST_F(LocalizationServiceTest, AKeptTextFollowsEverySwitchAndEveryNewService) {
  KeptText gold("Gold");
  KeptText englishOnly("OnlyEnglish");
  auto service = std::make_unique<LocalizationService>(preferences, Root());
  EXPECT_EQ(gold.Get(*service), "Gold");
  EXPECT_EQ(englishOnly.Get(*service), "English only");

  service->SetLocalization("ZH_TW");
  EXPECT_EQ(gold.Get(*service), "金幣");
  EXPECT_EQ(englishOnly.Get(*service), "[ERROR KEY OnlyEnglish]");
  service->SetLocalization("EN");
  EXPECT_EQ(gold.Get(*service), "Gold");

  // The stored code is now EN; the new table sits in freshly made storage.
  WriteFile(Root() / "Localization" / "EN.csv", "Key,EN\nGold,Coins\n");
  // The old service goes first, so the new one may get the same address, and its language is EN
  // again. Neither would tell a kept text that its table is new, yet it must read "Coins".
  service.reset();
  service = std::make_unique<LocalizationService>(preferences, Root());
  EXPECT_EQ(gold.Get(*service), "Coins");
}

TEST(LocalizationShipped, EveryLanguageLoadsFromTheAssets) {
  testsupport::TempDir dir;
  device::PreferenceStore preferences(dir.Path() / "prefs.db");
  LocalizationService service(preferences);
  for (const std::string_view code : LocalizationService::LANGUAGES) {
    service.SetLocalization(code);
    // A code whose table failed to load would report EN here, so equality shows that the
    // language's own table is in use.
    EXPECT_EQ(service.Localization(), code);
    EXPECT_NE(service.GetTextByKey("Confirm"), "[ERROR KEY Confirm]") << code;
  }
  service.SetLocalization("ZH_CN");
  // The same key differs between simplified and traditional script, so a mix-up of the two Chinese
  // tables would show.
  EXPECT_EQ(service.GetTextByKey("NileRiver"), "尼罗河");
  service.SetLocalization("ZH_TW");
  EXPECT_EQ(service.GetTextByKey("NileRiver"), "尼羅河");
}

}  // namespace
