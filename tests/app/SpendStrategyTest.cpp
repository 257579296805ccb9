// The spending autoplay on the composed game: what it buys first, the dialogs it closes, the
// boss it enters and when it reborns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SpendStrategy.h"
#include "core/GameScene.h"
#include "core/NewFishDiscoverySO.h"
#include "e2e/GameFixture.h"
#include "framework/MenuManager.h"
#include "screens/FishDiscoveryMenu.h"

namespace driftline {
namespace {

class SpendStrategyTest : public e2e::GameFixture {
 protected:
  void SetUp() override {
    StartGame();
    DismissTutorial();
    spender = std::make_unique<SpendStrategy>(*game);
  }
  // One frame of the strategy at a moment of game time, then the engine's frame.
  void Play() {
    spender->Frame();
    Step(1);
  }

  std::unique_ptr<SpendStrategy> spender;
};

// Per gold the rod's first level adds most (1.5 for 5 gold); then the alpaca's (3 for 10.5,
// against the rod's 1.5 for 25).
TEST_F(SpendStrategyTest, BuysTheMostAttackPerGoldOnceItIsAffordable) {
  ASSERT_EQ(spender->Candidates().size(), 2u);
  User().gold = BigDouble(4.99);
  Play();
  EXPECT_EQ(User().FishingRodLevel(), 0);
  EXPECT_EQ(User().Level(), 0);

  User().gold = BigDouble(5.0);
  Play();
  EXPECT_EQ(User().FishingRodLevel(), 1);
  EXPECT_EQ(User().Level(), 0);

  User().gold = BigDouble(10.5);
  Play();
  EXPECT_EQ(User().Level(), 1);
  EXPECT_EQ(User().FishingRodLevel(), 1);
  EXPECT_TRUE(User().gold.Equals(BigDouble::Zero)) << User().gold.ToString();
  EXPECT_EQ(spender->Figures().levelsBought, 2);
  EXPECT_EQ(UserModel::FromJsonText(Assets().preferences.GetString(PlayerPrefSO::USER_KEY)).Level(), 1);  // saved
}

// Another screen's purchase joins the list and wins when it gives more per gold.
TEST_F(SpendStrategyTest, AnAddedCandidateIsChosenOnItsMerits) {
  int bought = 0;
  spender->AddCandidate({.name = "follower",
                         .available = [] { return true; },
                         .cost = [] { return BigDouble(2.0); },
                         .gain = [] { return BigDouble(1.0); },
                         .buy =
                             [this, &bought] {
                               ++bought;
                               User().gold -= BigDouble(2.0);
                             }});
  User().gold = BigDouble(5.0);
  Play();
  EXPECT_EQ(bought, 2);  // 0.5 a gold beats the rod's 0.3, twice; the last gold waits
  EXPECT_EQ(User().FishingRodLevel(), 0);
  EXPECT_DOUBLE_EQ(User().gold.ToDouble(), 1);
}

TEST_F(SpendStrategyTest, ClosesEachDiscoveryDialog) {
  auto* discovery = dynamic_cast<FishDiscoveryMenu*>(
      Parts().menuManager->FindMenu(Assets().menus.fishDiscoveryMenuID.Value));
  Assets().newFishDiscoverySO.NewFishSpeciesFound(1001);
  Assets().newFishDiscoverySO.NewFishSpeciesFound(1002);
  ASSERT_TRUE(discovery->gameObject().activeSelf());
  Play();
  EXPECT_TRUE(discovery->gameObject().activeSelf());  // the second one
  EXPECT_EQ(discovery->currentFishID, 1002);
  Play();
  EXPECT_FALSE(discovery->gameObject().activeSelf());
  EXPECT_EQ(spender->Figures().discoveriesClosed, 2);
}

// Below a boss already reached, the HUD offers the fight: the strategy takes it, and after a
// lost fight only once the attack has grown.
TEST_F(SpendStrategyTest, EntersTheBossAgainOnceTheAttackHasGrown) {
  User().stage = 8;
  User().unlocked_stage = 9;
  Parts().gameScene->InitStage();
  Step(1);
  Play();
  EXPECT_EQ(User().stage, 9);

  StepSeconds(10);  // the boss pulls the line back and gets away
  ASSERT_EQ(User().stage, 8);
  Play();
  Play();
  EXPECT_EQ(User().stage, 8);  // the same attack would lose again
  User().SetLevel(1);
  Play();
  EXPECT_EQ(User().stage, 9);
  EXPECT_EQ(spender->Figures().bossesEntered, 2);
}

// The reborn as soon as it is open: at game stage 99 first, then at 1.1 times the last one's.
TEST_F(SpendStrategyTest, RebornsAsSoonAsTheRebornIsOpen) {
  struct Case {
    int lastRebornGameStage;
    int stage;
    bool reborn;
  };
  for (const Case& c : {Case{0, 995, true}, Case{0, 985, false}, Case{0, 2000, true}, Case{100, 1100, true},
                        Case{100, 1095, false}, Case{189, 2070, true}, Case{189, 2065, false}}) {
    SCOPED_TRACE(std::to_string(c.stage) + " after a reborn at " + std::to_string(c.lastRebornGameStage));
    SetUp();
    User() = UserModel::FromJsonText("{}");  // not the case before's saved reborn
    User().last_reborn_game_stage = c.lastRebornGameStage;
    User().total_reborn_game_stage = c.lastRebornGameStage;
    User().stage = c.stage;
    User().unlocked_stage = c.stage;
    Play();
    Play();
    EXPECT_EQ(spender->Figures().reborns, c.reborn ? 1 : 0);
    EXPECT_EQ(User().total_reborn_game_stage, c.lastRebornGameStage + (c.reborn ? c.stage / 10 : 0));
    QuitGame();
  }
}

}  // namespace
}  // namespace driftline
