// The reborn sequence through the composed scene: the loop closes the screens, the boat
// takes the alpaca home, and the end of that animation starts the loop again.
#include <gtest/gtest.h>

#include "core/BaitController.h"
#include "core/FishingLine.h"
#include "core/GameScene.h"
#include "core/GameStateSO.h"
#include "e2e/GameFixture.h"
#include "engine/ui/Text.h"
#include "game/Animations.h"
#include "screens/InGameUi.h"

namespace driftline::e2e {
namespace {

class RebornTest : public GameFixture {};

TEST_F(RebornTest, TheBoatGoesHomeAndTheLoopStartsAgainWhenItIsBack) {
  StartGame();
  User().stage = 123;
  User().unlocked_stage = 123;
  Parts().gameScene->InitStage();
  User().Reborn();
  Assets().channels.rebornEvent.Raise();

  EXPECT_FALSE(Parts().inGameUi->gameObject().activeSelf());  // every screen closed
  EXPECT_FALSE(Parts().baitController->gameObject().activeSelf());
  EXPECT_FALSE(Parts().fishingLine->gameObject().activeSelf());

  StepSeconds(GameAnimations::GO_HOME_SECONDS / 2);
  EXPECT_FALSE(Parts().baitController->gameObject().activeSelf());

  StepSeconds(GameAnimations::GO_HOME_SECONDS / 2 + 0.1);
  EXPECT_TRUE(Parts().baitController->gameObject().activeSelf());
  EXPECT_TRUE(Parts().fishingLine->gameObject().activeSelf());
  EXPECT_TRUE(Parts().inGameUi->gameObject().activeSelf());
  EXPECT_EQ(User().stage, 0);
  EXPECT_EQ(Parts().inGameUi->subStageText->text(), "1/10");
  EXPECT_DOUBLE_EQ(Assets().gameStateSO.FishCurrentHp().ToDouble(), 10);

  Tap();  // and the alpaca fishes on
  EXPECT_LT(Assets().gameStateSO.FishCurrentHp().ToDouble(), 10);
}

}  // namespace
}  // namespace driftline::e2e
