// The settings, tutorial and area-transition screens in the composed game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/GameScene.h"
#include "core/GameStateSO.h"
#include "e2e/GameFixture.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/MenuManager.h"
#include "game/Theme.h"
#include "perks/ActivePerksItem.h"
#include "perks/PerkCollection.h"
#include "screens/AreaTransitionMenu.h"
#include "screens/InGameUi.h"
#include "screens/SettingsMenu.h"
#include "screens/ToggleImageButton.h"
#include "screens/TutorialMenu.h"

namespace driftline::e2e {
namespace {

class ScreensTest : public GameFixture {
 protected:
  template <class M>
  M* Screen(const char* id) {
    return dynamic_cast<M*>(Parts().menuManager->FindMenu(id));
  }
  bool IsOpen(const char* id) {
    const auto& opened = Parts().menuManager->AllOpenedMenus();
    return std::find(opened.begin(), opened.end(), id) != opened.end();
  }
  static engine::Vector2 Centre(const engine::RectTransform& rect) {
    engine::UiRect r = rect.screenRect();
    return {r.x + r.width / 2, r.y + r.height / 2};
  }
  engine::GameObject* HudChild(const char* name) {
    engine::Transform& hud = Parts().inGameUi->transform();
    for (int i = 0; i < hud.childCount(); ++i) {
      if (hud.GetChild(i)->gameObject().name() == name) return &hud.GetChild(i)->gameObject();
    }
    return nullptr;
  }
  // Catches the fish at once; the bait's catch animation then moves the loop on.
  void CatchTheFish() { Assets().channels.attackFishEvent.Raise(BigDouble(1e12)); }
  // The HUD's settings button (unless the settings are open), then the language drop-down's entry.
  void PickLanguage(int entry) {
    auto* settings = Screen<SettingsMenu>("SettingsMenu");
    if (!settings->gameObject().activeInHierarchy()) {
      engine::GameObject* button = HudChild("SettingsButton");
      ASSERT_NE(button, nullptr);
      Tap(Centre(*button->GetComponent<engine::RectTransform>()));
    }
    ASSERT_TRUE(settings->gameObject().activeInHierarchy());
    engine::Dropdown* languages = settings->languageDropdown;
    Tap(Centre(*languages->GetComponent<engine::RectTransform>()));
    ASSERT_TRUE(languages->IsExpanded());
    Tap(Centre(*languages->itemWidget(entry)->rectTransform()));
  }
  // The labels of the damage numbers floating over the water now.
  std::vector<engine::Text*> DamageNumbersOnScreen() {
    std::vector<engine::Text*> shown;
    engine::Transform& holder = *Parts().alpacanDamageHolder;
    for (int i = 0; i < holder.childCount(); ++i) {
      engine::GameObject& number = holder.GetChild(i)->gameObject();
      if (number.activeInHierarchy()) shown.push_back(number.GetComponent<engine::Text>());
    }
    return shown;
  }
};

TEST_F(ScreensTest, TheTutorialShowsAtTheFirstStartOnlyUntilItWasClosed) {
  StartGame();
  auto* tutorial = Screen<TutorialMenu>("TutorialMenu");
  ASSERT_NE(tutorial, nullptr);
  EXPECT_TRUE(tutorial->gameObject().activeSelf());
  EXPECT_TRUE(IsOpen("TutorialMenu"));

  // The tap that closes the tutorial is a tap on the tutorial: the line is not pulled.
  Tap();
  EXPECT_DOUBLE_EQ(Assets().gameStateSO.FishCurrentHp().ToDouble(), 10);
  EXPECT_FALSE(tutorial->gameObject().activeSelf());
  EXPECT_FALSE(IsOpen("TutorialMenu"));
  Tap();  // the next one pulls
  EXPECT_DOUBLE_EQ(Assets().gameStateSO.FishCurrentHp().ToDouble(), 8.5);

  QuitGame();
  StartGame();
  EXPECT_FALSE(Screen<TutorialMenu>("TutorialMenu")->gameObject().activeSelf());
  EXPECT_FALSE(IsOpen("TutorialMenu"));
}

TEST_F(ScreensTest, StageTenAnnouncesTheNileAndTheLoopGoesOnPastIt) {
  StartGame();
  Tap();  // the tutorial goes
  User().stage = 99;  // the boss of the tenth stage
  User().unlocked_stage = 99;
  Parts().gameScene->InitStage();
  auto* transition = Screen<AreaTransitionMenu>("AreaTransitionMenu");
  ASSERT_NE(transition, nullptr);

  CatchTheFish();
  StepSeconds(1.0);  // the catch animation
  ASSERT_EQ(User().GameStage(), 10);
  EXPECT_EQ(Assets().gameStateSO.currentFishLocation, FishLocation::NileRiver);
  EXPECT_TRUE(transition->gameObject().activeInHierarchy());
  EXPECT_EQ(transition->locationText->text(), "NILE RIVER");
  // The new fish waits for the end of the transition.
  EXPECT_TRUE(Assets().gameStateSO.FishCurrentHp().Equals(BigDouble::Zero));

  StepSeconds(1.6);
  EXPECT_FALSE(transition->gameObject().activeSelf());
  EXPECT_FALSE(IsOpen("AreaTransitionMenu"));
  EXPECT_GT(Assets().gameStateSO.FishCurrentHp().ToDouble(), 0);
  EXPECT_EQ(Parts().inGameUi->stageText->text(), "11");

  // Taps reach the water again and the next catch moves on to the next fish.
  DismissDiscoveries();
  double before = Assets().gameStateSO.FishCurrentHp().ToDouble();
  Tap();
  EXPECT_LT(Assets().gameStateSO.FishCurrentHp().ToDouble(), before);
  CatchTheFish();
  StepSeconds(1.0);
  EXPECT_EQ(User().stage, 101);
  EXPECT_GT(Assets().gameStateSO.FishCurrentHp().ToDouble(), 0);
  EXPECT_FALSE(transition->gameObject().activeSelf());
}

TEST_F(ScreensTest, PickingSimplifiedChineseInTheSettingsTurnsTheHudChinese) {
  StartGame();
  Tap();  // the tutorial goes
  engine::Text* hp = Parts().inGameUi->fishHpText;
  ASSERT_NE(hp->text().find("Metres Left"), std::string::npos);
  EXPECT_EQ(hp->fontFamily, engine::FontFamily::Latin);

  EXPECT_EQ(Screen<SettingsMenu>("SettingsMenu")->languageDropdown->value(), 0);
  PickLanguage(2);

  EXPECT_EQ(Assets().playerPrefSO.Language(), "ZH_CN");
  EXPECT_NE(hp->text().find("米待收线"), std::string::npos) << hp->text();
  EXPECT_EQ(hp->text().find("Metres Left"), std::string::npos);
  EXPECT_EQ(hp->fontFamily, engine::FontFamily::Chinese);

  // A restart keeps the language, fonts included.
  QuitGame();
  StartGame();
  hp = Parts().inGameUi->fishHpText;
  EXPECT_NE(hp->text().find("米待收线"), std::string::npos) << hp->text();
  EXPECT_EQ(hp->fontFamily, engine::FontFamily::Chinese);
  EXPECT_EQ(Screen<SettingsMenu>("SettingsMenu")->languageDropdown->value(), 2);
}

// Damage numbers and perk rows are copies from pools; a copy follows the language itself,
// not the hidden template it was made from.
TEST_F(ScreensTest, ALanguageChangeReachesTheDamageNumbersAndThePerkRowOnScreen) {
  StartGame();
  Tap();  // the tutorial goes
  const PerkModel* perk = nullptr;
  for (const PerkModel& candidate : Assets().perkCollection.Array()) {
    if (!candidate.isAdsPerk && candidate.duration > 60) perk = &candidate;
  }
  ASSERT_NE(perk, nullptr);
  User().AddPerk(*perk);
  Assets().channels.addPerkEvent.Raise(perk->id);
  ASSERT_EQ(Parts().inGameUi->ActivePerksItems().count(perk->id), 1u);
  engine::Text* perkRow = Parts().inGameUi->ActivePerksItems().at(perk->id)->durationText;
  Tap();
  Tap();
  ASSERT_GE(DamageNumbersOnScreen().size(), 2u);
  for (engine::Text* number : DamageNumbersOnScreen()) EXPECT_EQ(number->fontFamily, engine::FontFamily::Latin);
  EXPECT_EQ(perkRow->fontFamily, engine::FontFamily::Latin);

  PickLanguage(2);
  ASSERT_EQ(Assets().playerPrefSO.Language(), "ZH_CN");
  const std::vector<engine::Text*> numbers = DamageNumbersOnScreen();
  ASSERT_GE(numbers.size(), 2u);
  for (engine::Text* number : numbers) EXPECT_EQ(number->fontFamily, engine::FontFamily::Chinese) << number->text();
  ASSERT_TRUE(perkRow->gameObject().activeInHierarchy());
  EXPECT_EQ(perkRow->fontFamily, engine::FontFamily::Chinese) << perkRow->text();

  PickLanguage(0);
  ASSERT_EQ(Assets().playerPrefSO.Language(), "EN");
  for (engine::Text* number : DamageNumbersOnScreen()) EXPECT_EQ(number->fontFamily, engine::FontFamily::Latin);
  EXPECT_EQ(perkRow->fontFamily, engine::FontFamily::Latin);
}

// The number style picked in the settings reaches the HUD and the damage numbers floating
// now, and the next start.
TEST_F(ScreensTest, PickingChineseUnitsInTheSettingsRewritesTheHudAndTheDamageNumbers) {
  StartGame();
  Tap();  // the tutorial goes
  User().gold = BigDouble(1.5, 8);
  Assets().channels.updateGoldEvent.Raise(BigDouble::Zero);
  engine::Text* gold = Parts().inGameUi->goldText;
  ASSERT_EQ(std::string(gold->text()), "150M");
  Assets().playerPrefSO.combinedAlpacaAttackMultiplier = 1e6f;  // a pull of 1.5M
  Tap();
  ASSERT_FALSE(DamageNumbersOnScreen().empty());
  EXPECT_EQ(std::string(DamageNumbersOnScreen()[0]->text()).substr(0, 5), "1.5M ");

  Assets().channels.openMenuEvent.Raise("SettingsMenu");
  auto* settings = Screen<SettingsMenu>("SettingsMenu");
  engine::Dropdown* styles = settings->numberStyleDropdown;
  ASSERT_NE(styles, nullptr);
  EXPECT_EQ(styles->options[styles->value()].text, "Game Notation");
  Tap(Centre(*styles->GetComponent<engine::RectTransform>()));
  ASSERT_TRUE(styles->IsExpanded());
  Tap(Centre(*styles->itemWidget(1)->rectTransform()));

  EXPECT_EQ(Assets().playerPrefSO.CurrentNumberStyle(), NumberStyle::ChineseUnits);
  EXPECT_EQ(std::string(gold->text()), "1.5亿");
  const std::vector<engine::Text*> numbers = DamageNumbersOnScreen();
  ASSERT_FALSE(numbers.empty());
  for (engine::Text* number : numbers) {
    EXPECT_EQ(std::string(number->text()), "150万 <size=15>Metres Left</size >");
  }

  QuitGame();
  StartGame();
  EXPECT_EQ(std::string(Parts().inGameUi->goldText->text()), "1.5亿");
  EXPECT_EQ(Screen<SettingsMenu>("SettingsMenu")->numberStyleDropdown->value(), 1);
}

TEST_F(ScreensTest, TheSoundButtonMutesTheGameAndTheBackKeyClosesTheSettings) {
  StartGame();
  Tap();
  Assets().channels.openMenuEvent.Raise("SettingsMenu");
  auto* settings = Screen<SettingsMenu>("SettingsMenu");
  Tap(Centre(*settings->toggleSfxButton->GetComponent<engine::RectTransform>()));
  EXPECT_EQ(Assets().playerPrefSO.SfxVolume(), 0);
  EXPECT_EQ(Assets().playerPrefSO.BgmVolume(), 0);

  game->Input().PressKey(engine::KeyCode::Escape);
  Step(1);
  EXPECT_FALSE(settings->gameObject().activeSelf());
  EXPECT_TRUE(Parts().inGameUi->gameObject().activeSelf());
}

// The labels of the two boss buttons read on the buttons' gold, as the colour table says.
TEST_F(ScreensTest, TheBossButtonsLabelsReadOnTheirGold) {
  StartGame();
  for (engine::GameObject* button : {Parts().inGameUi->bossStageButton, Parts().inGameUi->leaveBossStageButton}) {
    auto* label = button->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(label, nullptr) << button->name();
    EXPECT_GE(ContrastRatio(label->color, theme::Hex(0xffe28a)), 4.5) << button->name();
  }
}

}  // namespace
}  // namespace driftline::e2e
