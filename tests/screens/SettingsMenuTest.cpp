/*
 * Drives the settings menu's handlers and checks three results of each choice: what the profile
 * and the preference store hold, what the service or widgets show, and which channels were raised.
 * The fixture wires the drop-downs to the menu as a scene would and logs each raise by name into
 * one shared list, so tests can compare order as well as number. Init and UpdateLocalization must
 * show the stored state without raising anything, while a pick must store and announce it. Tests
 * clear the list between steps because it keeps growing.
 */
#include "screens/SettingsMenu.h"

#include "engine/ui/Dropdown.h"
#include "primitives/StringVariable.h"
#include "screens/ScreensFixture.h"
#include "screens/ToggleImageButton.h"

namespace driftline::screenstest {
namespace {

class SettingsMenuTest : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    engine::GameObject* root = Object("Settings");
    menu = root->AddComponent<SettingsMenu>();
    menu->SetID(&id);
    menu->playerPrefSO = &profile;
    menu->localization = &*service;
    dropdown = Object("Dropdown", root)->AddComponent<engine::Dropdown>();
    // The order fixes the indexes the tests use: 0 is English, 1 traditional and 2 simplified
    // Chinese.
    dropdown->AddOptions(std::vector<std::string>{"English", "繁體中文", "简体中文"});
    dropdown->onValueChanged.AddListener([this](int value) {
      // Logged before the menu is called, so a change made through the drop-down reads "dropdown
      // changed" and then "locale", while a direct call to the handler leaves only "locale".
      raised.push_back("dropdown changed");
      menu->OnLocaleButtonValueChanged(value);
    });
    menu->languageDropdown = dropdown;
    toggle = Object("Toggle", root)->AddComponent<ToggleImageButton>();
    toggle->onIcon = Object("On", &toggle->gameObject());
    toggle->offIcon = Object("Off", &toggle->gameObject());
    menu->toggleSfxButton = toggle;
    menu->updateLocaleEvent = &updateLocale;
    numberStyles = Object("NumberStyles", root)->AddComponent<engine::Dropdown>();
    numberStyles->onValueChanged.AddListener([this](int value) { menu->OnNumberStyleValueChanged(value); });
    menu->numberStyleDropdown = numberStyles;
    menu->updateNumberStyleEvent = &updateNumberStyle;
    Record(updateNumberStyle, "number style");
    menu->updateSfxVolumeEvent = &updateSfx;
    menu->updateBgmVolumeEvent = &updateBgm;
    Record(updateLocale, "locale");
    Record(updateSfx, "sfx");
    Record(updateBgm, "bgm");
  }

  // Also checks that the two icons disagree, so the state of the on icon alone can stand for the
  // whole button.
  bool ToggleShowsOn() const {
    EXPECT_NE(toggle->onIcon->activeSelf(), toggle->offIcon->activeSelf());
    return toggle->onIcon->activeSelf();
  }

  StringVariable id{"SettingsMenu"};
  GameEvent updateLocale, updateSfx, updateBgm, updateNumberStyle;
  engine::Dropdown* numberStyles = nullptr;
  SettingsMenu* menu = nullptr;
  engine::Dropdown* dropdown = nullptr;
  ToggleImageButton* toggle = nullptr;
};

TEST_F(SettingsMenuTest, TheSoundButtonMutesAndUnmutesMusicAndEffectsTogether) {
  struct Case {
    float storedSfx;
    int presses;
    float volumeAfter;
    bool shownOnAtInit;
  } cases[] = {
      {1, 1, 0, true},  // on: one press mutes both
      {1, 2, 1, true},  // twice from the start: both back at 1
      {0.5f, 0, 0.5f, false},  // anything but 1 counts as off
      {0.5f, 1, 1, false},  // and the next press sets both to 1
      {0, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stored " << c.storedSfx << ", presses " << c.presses);
    // Set before Init, which has to show the stored volume: 1 appears as on, 0.5 as off.
    profile.SetSfxVolume(c.storedSfx);
    profile.SetBgmVolume(0.7f);  // the music follows the effects, whatever it was
    raised.clear();
    menu->Init();
    EXPECT_EQ(ToggleShowsOn(), c.shownOnAtInit);
    for (int i = 0; i < c.presses; ++i) menu->OnToggleSoundClick();

    // Without a press the volumes keep their separate values, 0.5 for effects and 0.7 for music,
    // so one common volumeAfter would not fit them.
    if (c.presses > 0) {
      EXPECT_EQ(profile.SfxVolume(), c.volumeAfter);
      EXPECT_EQ(profile.BgmVolume(), c.volumeAfter);
      // Saved at once.
      EXPECT_EQ(preferences.GetFloat(PlayerPrefSO::SFX_VOLUME_KEY, -1), c.volumeAfter);
      // The fallback -1 is no volume used here, so a key that was not written fails instead of
      // passing by default.
      EXPECT_EQ(preferences.GetFloat(PlayerPrefSO::BGM_VOLUME_KEY, -1), c.volumeAfter);
    }
    EXPECT_EQ(ToggleShowsOn(), profile.SfxVolume() == 1);
    std::vector<std::string> expected;
    // Each press must announce effects and then music: two presses give sfx, bgm, sfx, bgm, and no
    // press gives an empty list, which also proves that Init raises nothing.
    for (int i = 0; i < c.presses; ++i) expected.insert(expected.end(), {"sfx", "bgm"});
    EXPECT_EQ(raised, expected);
  }
}

TEST_F(SettingsMenuTest, EachDropDownEntryPicksItsLanguageStoresItAndAnnouncesIt) {
  const char* codes[] = {"EN", "ZH_TW", "ZH_CN"};  // the second entry is traditional Chinese
  // Starts from a language that no entry picks, and the order 1, 2, 0 makes each pick a real
  // change.
  service->SetLocalization("FR");
  for (int entry : {1, 2, 0}) {
    SCOPED_TRACE(codes[entry]);
    raised.clear();
    menu->OnLocaleButtonValueChanged(entry);
    EXPECT_EQ(service->Localization(), codes[entry]);
    EXPECT_EQ(profile.Language(), codes[entry]);
    EXPECT_EQ(preferences.GetString(PlayerPrefSO::LANGUAGE_KEY), codes[entry]);
    EXPECT_EQ(raised, std::vector<std::string>{"locale"});
  }
}

TEST_F(SettingsMenuTest, AnEntryOutsideTheListChangesNothing) {
  service->SetLocalization("ZH_CN");
  profile.SetLanguage("ZH_CN");
  // The nearest indexes on either side of the valid range 0 to 2.
  for (int entry : {-1, 3}) {
    menu->OnLocaleButtonValueChanged(entry);
    EXPECT_EQ(service->Localization(), "ZH_CN");
    EXPECT_EQ(profile.Language(), "ZH_CN");
  }
  EXPECT_TRUE(raised.empty());
}

TEST_F(SettingsMenuTest, InitShowsTheCurrentLanguageWithoutPickingItAgain) {
  // In the first three rows shownBefore differs from shownAfter, so an Init that left the
  // selection alone would fail; EN, for example, must move it from 2 to 0.
  struct Case {
    const char* current;
    int shownBefore;
    int shownAfter;
  } cases[] = {
      {"EN", 2, 0}, {"ZH_TW", 0, 1}, {"ZH_CN", 0, 2}, {"FR", 1, 1},  // not offered: the selection stays as it was
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    // A notifying SetValue would run the fixture's listener and pick a language while the row is
    // still being prepared.
    dropdown->SetValueWithoutNotify(c.shownBefore);
    service->SetLocalization(c.current);
    raised.clear();
    menu->Init();
    EXPECT_EQ(dropdown->value(), c.shownAfter);
    EXPECT_TRUE(raised.empty());  // neither the drop-down's change nor the language channel
    EXPECT_EQ(service->Localization(), c.current);
  }
}

TEST_F(SettingsMenuTest, ADropDownPickRunsTheWholeLanguageChange) {
  menu->Init();
  // SetValue notifies, so this goes through the listener to the menu and on to the service, where
  // the earlier tests call the handler directly.
  dropdown->SetValue(2);
  EXPECT_EQ(raised, (std::vector<std::string>{"dropdown changed", "locale"}));
  EXPECT_EQ(service->Localization(), "ZH_CN");
  EXPECT_EQ(service->GetTextByKey("NileRiver"), "尼罗河");
}

TEST_F(SettingsMenuTest, TheNumberStylesAreNamedInTheCurrentLanguage) {
  service->SetLocalization("EN");
  menu->Init();
  ASSERT_EQ(numberStyles->options.size(), 2u);
  EXPECT_EQ(numberStyles->options[0].text, "Game Notation");
  EXPECT_EQ(numberStyles->options[1].text, "Chinese Units");
  EXPECT_EQ(numberStyles->value(), 0);

  // The style changes in the profile only, behind the drop-down's back. UpdateLocalization must
  // therefore read it again, moving the selection from 0 to 1, as well as rename the entries.
  profile.SetNumberStyle(NumberStyle::ChineseUnits);
  service->SetLocalization("ZH_CN");
  raised.clear();
  menu->UpdateLocalization();
  EXPECT_EQ(numberStyles->options[0].text, "游戏记数");
  EXPECT_EQ(numberStyles->options[1].text, "中文单位");
  EXPECT_EQ(numberStyles->value(), 1);  // the stored style, shown without picking it again
  EXPECT_TRUE(raised.empty());
}

TEST_F(SettingsMenuTest, EachNumberStyleEntryIsStoredAndAnnounced) {
  menu->Init();
  numberStyles->SetValue(1);
  EXPECT_EQ(profile.CurrentNumberStyle(), NumberStyle::ChineseUnits);
  // The preference store keeps a name for the style, not the index of the entry.
  EXPECT_EQ(preferences.GetString(PlayerPrefSO::NUMBER_STYLE_KEY), "chinese_units");
  EXPECT_EQ(raised, std::vector<std::string>{"number style"});
  raised.clear();
  // Going back from 1 to 0 is again a change, so it is stored and announced like the first.
  numberStyles->SetValue(0);
  EXPECT_EQ(profile.CurrentNumberStyle(), NumberStyle::GameNotation);
  EXPECT_EQ(preferences.GetString(PlayerPrefSO::NUMBER_STYLE_KEY), "game_notation");
  EXPECT_EQ(raised, std::vector<std::string>{"number style"});

  raised.clear();
  // Handed straight to the menu, so these indexes, just outside the two entries, reach its own
  // range check rather than the drop-down's.
  for (int entry : {-1, 2}) menu->OnNumberStyleValueChanged(entry);
  EXPECT_EQ(profile.CurrentNumberStyle(), NumberStyle::GameNotation);
  EXPECT_TRUE(raised.empty());
}

}  // namespace
}  // namespace driftline::screenstest
