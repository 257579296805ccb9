/*
 * Checks that a label bound to a localisation key fills its engine::Text when the engine starts
 * it, rewrites it at a language switch, and leaves the text alone once destroyed. The fixture
 * writes two small CSV tables into a temporary folder before it builds the service over them, and
 * tests then drive the label through frames and SetLocalization. The conversion of line breaks is
 * tested apart, without a scene.
 */
#include "screens/KeyBoundText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "device/PreferenceStore.h"
#include "engine/frame/Engine.h"
#include "engine/ui/Text.h"
#include "support/TempDir.h"

namespace {

using driftline::KeyBoundText;
using driftline::LocalizationService;

class KeyBoundTextTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto folder = dir.Path() / "assets" / "Localization";
    std::filesystem::create_directories(folder);
    // In this literal "\n" ends a row, while "\\n" puts a backslash and an n into the file.
    // Welcome therefore holds those two characters, and the label has to turn them into a real
    // break.
    std::ofstream(folder / "EN.csv") << "Key,EN\nWelcome,Hello\\nangler\nGold,Gold\n";
    std::ofstream(folder / "ZH_CN.csv") << "Key,ZH_CN\nWelcome,你好\\n钓手\nGold,金币\n";
    service.emplace(preferences, dir.Path() / "assets");
  }

  KeyBoundText* MakeLabel(const std::string& key) {
    auto* object = engine.scene().CreateGameObject("label");
    auto* label = object->AddComponent<KeyBoundText>();
    label->textLabel = object->AddComponent<engine::Text>();
    // Points into the optional, so SetUp must have filled it before a label is made.
    label->localization = &*service;
    label->key = key;
    return label;
  }

  testsupport::TempDir dir;
  device::PreferenceStore preferences{dir.Path() / "prefs.db"};
  std::optional<LocalizationService> service;  // made once the tables are written
  // Declared last and so destroyed first: labels go while the service they point to still exists.
  engine::Engine engine;
};

TEST_F(KeyBoundTextTest, ShowsTheKeysTextFromItsStartWithLineBreaks) {
  KeyBoundText* label = MakeLabel("Welcome");
  EXPECT_EQ(label->textLabel->text(), "");  // nothing before Start
  engine.Frame(1.0 / 60);
  EXPECT_EQ(label->textLabel->text(), "Hello\nangler");
}

TEST_F(KeyBoundTextTest, FollowsEveryLanguageChange) {
  KeyBoundText* label = MakeLabel("Gold");
  engine.Frame(1.0 / 60);
  service->SetLocalization("ZH_CN");
  EXPECT_EQ(label->textLabel->text(), "金币");
  service->SetLocalization("EN");
  EXPECT_EQ(label->textLabel->text(), "Gold");
}

TEST_F(KeyBoundTextTest, StopsListeningWhenDestroyed) {
  // The label drives a text on another object, which outlives it.
  engine::Text* text = engine.scene().CreateGameObject("text")->AddComponent<engine::Text>();
  auto* object = engine.scene().CreateGameObject("label");
  auto* label = object->AddComponent<KeyBoundText>();
  label->textLabel = text;
  label->localization = &*service;
  label->key = "Gold";
  engine.Frame(1.0 / 60);
  engine.scene().Destroy(object);
  // This frame lets the removal finish before the switch; a label still listening would turn the
  // text into 金币.
  engine.Frame(1.0 / 60);
  service->SetLocalization("ZH_CN");
  EXPECT_EQ(text->text(), "Gold");
}

TEST(KeyBoundTextLineBreaks, OnlyBackslashNBecomesALineBreak) {
  // The fifth row holds two backslashes and an n: the first backslash stays, and the second joins
  // the n to become the break.
  struct Case {
    const char* table;
    const char* shown;
  } cases[] = {
      {"a\\nb", "a\nb"}, {"\\n", "\n"}, {"a\\", "a\\"}, {"a\\tb", "a\\tb"}, {"\\\\n", "\\\n"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(KeyBoundText::WithLineBreaks(c.table), c.shown) << c.table;
}

}  // namespace
