// The reborn dialogs in the composed game: the numbers of the exchange, and the whole reborn
// on screen once confirmed, with the record saved.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/BaitController.h"
#include "core/GameScene.h"
#include "core/GameStateSO.h"
#include "e2e/EconomyFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/Animations.h"
#include "primitives/Listen.h"
#include "screens/PlayerUpgradeMenu.h"
#include "screens/RebornConfirmationMenu.h"
#include "support/SyncWatch.h"
#include "screens/RebornItem.h"
#include "screens/RebornMenu.h"

namespace driftline::e2e {
namespace {

class RebornDialogTest : public EconomyFixture {
 protected:
  RebornConfirmationMenu& Confirmation() {
    return *Screen<RebornConfirmationMenu>(Assets().menus.rebornConfirmationMenuID);
  }
  // The upgrade screen's reborn row, then the disclaimer's button, as a finger would.
  void OpenConfirmation() {
    Assets().channels.openMenuEvent.Raise(Assets().menus.playerUpgradeMenuID.Value);
    auto* upgrades = Screen<PlayerUpgradeMenu>(Assets().menus.playerUpgradeMenuID);
    TapOn(*upgrades->rebornItem->buttonImage);
    auto* disclaimer = Screen<RebornMenu>(Assets().menus.rebornDisclaimerMenuID);
    ASSERT_TRUE(disclaimer->gameObject().activeSelf());
    TapOn(*FindButton(disclaimer->transform(), "Sail Button Text"));
    ASSERT_TRUE(Confirmation().gameObject().activeSelf());
  }
  static engine::Transform* FindButton(engine::Transform& root, const std::string& name) {
    for (int i = 0; i < root.childCount(); ++i) {
      engine::Transform* child = root.GetChild(i);
      if (child->gameObject().name() == name) return child;
      if (engine::Transform* found = FindButton(*child, name)) return found;
    }
    return nullptr;
  }
  std::vector<std::string> Shown() {
    RebornConfirmationMenu& m = Confirmation();
    return {m.currentStagesNum->text(), m.totalSailedStagesNum->text(), m.multiplierNum->text(),
            m.oldBaseStagesNum->text(), m.newBaseStagesNum->text()};
  }
};

TEST_F(RebornDialogTest, TheConfirmationShowsTheNumbersOfTheExchange) {
  struct Case {
    int stage;
    int totalReborn;
    int lastReborn;
    std::vector<std::string> shown;
  };
  for (const Case& c : {Case{990, 0, 0, {"100", "0", "0.01", "1", "1.99"}},
                        Case{1205, 150, 100, {"121", "150", "0.01", "2.5", "3.7"}}}) {
    StartPlaying();
    User().stage = c.stage;
    User().total_reborn_game_stage = c.totalReborn;
    User().last_reborn_game_stage = c.lastReborn;
    OpenConfirmation();
    EXPECT_EQ(Shown(), c.shown) << c.stage;
    QuitGame();
  }
}

// Near the top of the 32-bit range the sum of the stages would wrap: the prediction stays
// positive and the reborn holds the total at the top.
TEST_F(RebornDialogTest, StagesNearTheTopOfTheRangeNeitherWrapNorTurnNegative) {
  StartPlaying();
  User().total_reborn_game_stage = 2147483597;
  User().last_reborn_game_stage = 90;
  User().stage = 999;  // game stage 99
  OpenConfirmation();
  const std::vector<std::string> shown = Shown();
  EXPECT_EQ(shown[1], "2147483597");
  EXPECT_EQ(shown[4].find('-'), std::string::npos) << shown[4];
  // 99 more stages are below a float's step there: the same amount, not a smaller one.
  EXPECT_GE(std::stod(shown[4]), std::stod(shown[3])) << shown[3] << " then " << shown[4];
  EXPECT_GT(std::stod(shown[4]), 2.1e7) << shown[4];

  TapOn(*FindButton(Confirmation().transform(), "Confirm"));
  EXPECT_EQ(User().total_reborn_game_stage, std::numeric_limits<int32_t>::max());
  EXPECT_GT(User().Attack(), BigDouble(2.1e7));
}

TEST_F(RebornDialogTest, CancelChangesNothingAndRaisesNothing) {
  StartPlaying();
  User().stage = 995;
  User().gold = BigDouble(1234.0);
  OpenConfirmation();
  int raised = 0;
  engine::GameObject& probe = *game->Scene().CreateGameObject("Probe");
  Listen(probe, Assets().channels.rebornEvent, [&] { ++raised; });
  Listen(probe, Assets().channels.networkSaveMeEvent, [&](bool) { ++raised; });
  TapOn(*FindButton(Confirmation().transform(), "Cancel"));
  EXPECT_FALSE(Confirmation().gameObject().activeSelf());
  EXPECT_EQ(raised, 0);
  EXPECT_EQ(User().stage, 995);
  EXPECT_EQ(User().total_reborn_game_stage, 0);
  EXPECT_DOUBLE_EQ(User().gold.ToDouble(), 1234);
}

// Confirmed: the record resets and is saved, every screen closes, the boat sails home under
// the reborn screen, and when it is back the loop starts again at the first fish.
TEST_F(RebornDialogTest, ConfirmingRebornsTheRecordAndPlaysTheWholeSequence) {
  StartPlaying();
  User().stage = 993;
  User().unlocked_stage = 993;
  User().gold = BigDouble(5e9);
  User().SetLevel(40);
  User().SetFishingRodLevel(12);
  Parts().gameScene->InitStage();
  OpenConfirmation();
  TapOn(*FindButton(Confirmation().transform(), "Confirm"));

  UserModel stored = StoredUser();
  EXPECT_EQ(stored.total_reborn_game_stage, 99);
  EXPECT_EQ(stored.last_reborn_game_stage, 99);
  EXPECT_EQ(stored.stage, 0);
  EXPECT_EQ(stored.Level(), 0);
  EXPECT_EQ(stored.FishingRodLevel(), 0);
  EXPECT_TRUE(stored.gold.Equals(BigDouble::Zero));
  EXPECT_EQ(User().RebornGameStage(), 108);
  const auto& opened = Parts().menuManager->AllOpenedMenus();
  EXPECT_EQ(opened, std::vector<std::string>{Assets().menus.rebornMenuID.Value});
  EXPECT_FALSE(Parts().baitController->gameObject().activeSelf());

  StepSeconds(GameAnimations::GO_HOME_SECONDS + 0.1);
  EXPECT_FALSE(IsOpen(Assets().menus.rebornMenuID));
  EXPECT_TRUE(IsOpen(Assets().menus.inGameMenuID));
  EXPECT_TRUE(Parts().baitController->gameObject().activeSelf());
  EXPECT_DOUBLE_EQ(Assets().gameStateSO.FishCurrentHp().ToDouble(), 10);
  Tap();
  EXPECT_LT(Assets().gameStateSO.FishCurrentHp().ToDouble(), 10);  // it fishes on, 1.99 times as hard
}

class RebornDurabilityTest : public RebornDialogTest {
 protected:
  ~RebornDurabilityTest() override { QuitGame(); }  // the game's files close before the watch goes
  testsupport::SyncWatch watch;
};

// The progress given up and the bonus gained are on disk together: a power cut must not bring
// back the stages without the bonus, or leave the bonus on a record that was never reset.
TEST_F(RebornDurabilityTest, AConfirmedRebornIsOnDiskAtOnce) {
  StartPlaying();
  User().stage = 993;
  User().unlocked_stage = 993;
  Parts().gameScene->InitStage();
  OpenConfirmation();
  TapOn(*FindButton(Confirmation().transform(), "Confirm"));
  ASSERT_EQ(StoredUser().total_reborn_game_stage, 99);
  EXPECT_EQ(watch.Unflushed(), "");
}

}  // namespace
}  // namespace driftline::e2e
