// The upgrade screen in the composed game: opened from the HUD, its rows read the record, a
// press pays for a level and saves, the reborn row opens at the threshold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameStateSO.h"
#include "e2e/EconomyFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Animations.h"
#include "primitives/Listen.h"
#include "screens/PlayerUpgradeMenu.h"
#include "screens/RebornItem.h"
#include "screens/UpgradeAlpacaItem.h"
#include "screens/UpgradeFishingRodItem.h"

namespace driftline::e2e {
namespace {

class UpgradeScreenTest : public EconomyFixture {
 protected:
  // Through the HUD's button; an open screen (which covers the button) is opened again.
  PlayerUpgradeMenu* OpenUpgrades() {
    auto* menu = Screen<PlayerUpgradeMenu>(Assets().menus.playerUpgradeMenuID);
    engine::GameObject* button = HudChild("UpgradesButton");
    EXPECT_NE(button, nullptr);
    if (menu->gameObject().activeSelf()) {
      Assets().channels.openMenuEvent.Raise(Assets().menus.playerUpgradeMenuID.Value);
    } else if (button != nullptr) {
      Tap(Centre(button->transform()));
    }
    EXPECT_TRUE(menu != nullptr && menu->gameObject().activeSelf());
    return menu;
  }
  UpgradeAlpacaItem& Alpaca() {
    return *Screen<PlayerUpgradeMenu>(Assets().menus.playerUpgradeMenuID)->upgradeAlpacaItem;
  }
  UpgradeFishingRodItem& Rod() {
    return *Screen<PlayerUpgradeMenu>(Assets().menus.playerUpgradeMenuID)->upgradeFishingRodItem;
  }
  RebornItem& RebornRow() { return *Screen<PlayerUpgradeMenu>(Assets().menus.playerUpgradeMenuID)->rebornItem; }
  bool LooksEnabled(const UpgradeItem& item) {
    return item.buttonImage->sprite == Assets().SpriteAt("ui/button_enabled.svg");
  }
};

TEST_F(UpgradeScreenTest, AFreshRecordShowsTheFirstLevelsAndTheReborn) {
  StartPlaying();
  OpenUpgrades();
  EXPECT_EQ(Alpaca().levelTitleText->text(), "Lv");
  EXPECT_EQ(Alpaca().levelText->text(), "1");
  EXPECT_EQ(Alpaca().attackText->text(), "Pull Amount: 1m");
  EXPECT_EQ(Alpaca().nextLevelAttackText->text(), "+1m");
  EXPECT_EQ(Alpaca().goldText->text(), "10.5");
  EXPECT_EQ(Rod().levelText->text(), "1");
  EXPECT_EQ(Rod().attackText->text(), "+150% Pull Amount");
  EXPECT_EQ(Rod().nextLevelAttackText->text(), "+150%");
  EXPECT_EQ(Rod().goldText->text(), "5");
  EXPECT_FALSE(LooksEnabled(Alpaca()));
  EXPECT_FALSE(Alpaca().maxText->activeSelf());
  EXPECT_EQ(RebornRow().rebornButtonText->text(), "Unlock At Stage 100");
  EXPECT_EQ(RebornRow().buttonImage->sprite, Assets().SpriteAt("ui/button_disabled.svg"));
}

TEST_F(UpgradeScreenTest, RebornStagesRaiseThePullAmountOfEveryLevel) {
  StartPlaying();
  User().total_reborn_game_stage = 50;
  User().UpdateAttack();
  OpenUpgrades();
  EXPECT_EQ(Alpaca().attackText->text(), "Pull Amount: 1.5m");
  EXPECT_EQ(Alpaca().nextLevelAttackText->text(), "+1.5m");
  User().SetLevel(1);
  Alpaca().Init();
  EXPECT_EQ(Alpaca().attackText->text(), "Pull Amount: 3m");
}

// A press with the gold just covering the cost buys the level; a press short of it by any
// amount changes nothing, though the button can still be pressed.
TEST_F(UpgradeScreenTest, APressBuysTheLevelExactlyWhenTheGoldCoversIt) {
  struct Case {
    const char* row;
    double shortBy;
    bool bought;
  };
  for (const Case& c :
       {Case{"alpaca", 0, true}, Case{"alpaca", 0.01, false}, Case{"rod", 0, true}, Case{"rod", 1e-6, false}}) {
    SCOPED_TRACE(std::string(c.row) + " short by " + std::to_string(c.shortBy));
    StartPlaying();
    User().SetLevel(0);  // the case before saved its level
    User().SetFishingRodLevel(0);
    const bool alpaca = std::string(c.row) == "alpaca";
    UpgradeItem& item = alpaca ? static_cast<UpgradeItem&>(Alpaca()) : Rod();
    const BigDouble cost = item.NextLevelCost();
    User().gold = cost - BigDouble(c.shortBy);
    std::vector<std::string> raised;
    std::vector<double> goldChanges;
    engine::GameObject& probe = *game->Scene().CreateGameObject("Probe");
    Listen(probe, Assets().channels.updateLevelEvent, [&] { raised.push_back("updateLevelEvent"); });
    Listen(probe, Assets().channels.levelUpFishingRodEvent, [&] { raised.push_back("levelUpFishingRodEvent"); });
    Listen(probe, Assets().channels.updateGoldEvent,
           [&](BigDouble change) { goldChanges.push_back(change.ToDouble()); });
    OpenUpgrades();
    EXPECT_EQ(LooksEnabled(item), c.bought);

    TapOn(*item.buttonImage);
    const int level = alpaca ? User().Level() : User().FishingRodLevel();
    EXPECT_EQ(level, c.bought ? 1 : 0);
    if (c.bought) {
      EXPECT_TRUE(User().gold.Equals(BigDouble::Zero)) << User().gold.ToString();
      EXPECT_EQ(raised, std::vector<std::string>{alpaca ? "updateLevelEvent" : "levelUpFishingRodEvent"});
      ASSERT_EQ(goldChanges.size(), 1u);
      EXPECT_DOUBLE_EQ(goldChanges[0], -cost.ToDouble());
      UserModel stored = StoredUser();
      EXPECT_EQ(alpaca ? stored.Level() : stored.FishingRodLevel(), 1);
      EXPECT_EQ(item.levelText->text(), "2");  // the row shows the new level at once
    } else {
      EXPECT_TRUE(raised.empty());
      EXPECT_TRUE(goldChanges.empty());
    }
    QuitGame();
  }
}

TEST_F(UpgradeScreenTest, TheTopLevelShowsMaxAndSellsNoFurtherLevel) {
  StartPlaying();
  User().SetLevel(GameStateSO::MAX_LEVEL - 1);
  User().SetFishingRodLevel(GameStateSO::MAX_FISHING_ROD_LEVEL - 1);
  User().gold = BigDouble(1.0, 100000);
  OpenUpgrades();
  for (UpgradeItem* item : {static_cast<UpgradeItem*>(&Alpaca()), static_cast<UpgradeItem*>(&Rod())}) {
    EXPECT_EQ(item->levelText->text(), "4000");
    EXPECT_TRUE(item->maxText->activeSelf());
    EXPECT_FALSE(item->goldText->gameObject().activeSelf());
    EXPECT_FALSE(item->buttonImage->gameObject().activeSelf());
    EXPECT_EQ(item->nextLevelAttackText->text(), "");
    item->OnLevelUpButtonClick();
  }
  EXPECT_EQ(User().Level(), 3999);
  EXPECT_EQ(User().FishingRodLevel(), 3999);
  EXPECT_TRUE(User().gold.Equals(BigDouble(1.0, 100000)));
}

// Past rod level 440 the cost leaves the range of a double: the row shows the big number.
TEST_F(UpgradeScreenTest, RodCostsPastTheDoubleRangeShowAsAmounts) {
  StartPlaying();
  for (int level : {440, 441, 500, 3998}) {
    User().SetFishingRodLevel(level);
    const BigDouble cost = User().FishingRodLevelUpCost();
    ASSERT_FALSE(BigDouble::IsInfinity(cost)) << level;
    std::string expected;
    cost.AppendGameNotation(expected);
    User().gold = cost;
    OpenUpgrades();
    EXPECT_EQ(Rod().goldText->text(), expected) << level;
    EXPECT_EQ(Rod().goldText->text().find("inf"), std::string::npos) << level;
    EXPECT_TRUE(LooksEnabled(Rod())) << level;
    Rod().OnLevelUpButtonClick();
    EXPECT_EQ(User().FishingRodLevel(), level + 1);
    EXPECT_TRUE(User().gold.Equals(BigDouble::Zero)) << level << ": " << User().gold.ToString();
  }
}

// After a reborn at game stage 120 the next one opens at 132 (the HUD's 133).
TEST_F(UpgradeScreenTest, TheRebornRowOpensAtTheThresholdAndLeadsToTheDialogs) {
  StartPlaying();
  User().last_reborn_game_stage = 120;
  User().stage = 1319;  // game stage 131
  OpenUpgrades();
  EXPECT_EQ(RebornRow().rebornButtonText->text(), "Unlock At Stage 133");
  TapOn(*RebornRow().buttonImage);
  EXPECT_FALSE(IsOpen(Assets().menus.rebornDisclaimerMenuID));

  User().stage = 1320;
  RebornRow().Init();
  EXPECT_EQ(RebornRow().rebornButtonText->text(), "Set Sail");
  EXPECT_EQ(RebornRow().buttonImage->sprite, Assets().SpriteAt("ui/button_enabled.svg"));
  TapOn(*RebornRow().buttonImage);
  EXPECT_TRUE(IsOpen(Assets().menus.rebornDisclaimerMenuID));
}

// A threshold past the 32-bit range holds at its top and is shown without wrapping.
TEST_F(UpgradeScreenTest, AHugeLastRebornStageShowsAPositiveThreshold) {
  StartPlaying();
  User().last_reborn_game_stage = 1952257728;
  OpenUpgrades();
  EXPECT_EQ(User().RebornGameStage(), 2147483647);
  EXPECT_EQ(RebornRow().rebornButtonText->text(), "Unlock At Stage 2147483648");
}

TEST_F(UpgradeScreenTest, TheRowsFollowTheGoldWhileTheScreenIsOpen) {
  StartPlaying();
  OpenUpgrades();
  EXPECT_FALSE(LooksEnabled(Rod()));
  Assets().channels.attackFishEvent.Raise(BigDouble(1e6));  // a catch pays 10 gold
  EXPECT_TRUE(LooksEnabled(Rod()));
  DismissDiscoveries();  // the first catch of a species shows its dialog over the screen
  EXPECT_FALSE(LooksEnabled(Alpaca()));
  TapOn(*Rod().buttonImage);
  EXPECT_EQ(User().FishingRodLevel(), 1);
  EXPECT_FALSE(LooksEnabled(Rod()));  // 25 now, 5 left
}

}  // namespace
}  // namespace driftline::e2e
