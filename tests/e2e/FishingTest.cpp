// The fishing loop played through the composed scene: taps, catches, the boss, a restart.
#include <gtest/gtest.h>

#include "core/GameScene.h"
#include "core/GameStateSO.h"
#include "core/PlayerController.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/Animations.h"
#include "e2e/GameFixture.h"
#include "framework/Listen.h"
#include "screens/InGameUi.h"


namespace driftline::e2e {
namespace {

class FishingTest : public GameFixture {
 protected:
  const InGameUi& hud() { return *parts().inGameUi; }
  std::string Hp(const std::string& amount) { return amount + " <size=15>Metres Left</size >"; }
};

TEST_F(FishingTest, TheGameOpensOnTheFirstFishWithTheHud) {
  StartGame();
  EXPECT_TRUE(hud().gameObject().activeInHierarchy());
  EXPECT_EQ(hud().stageText->text(), "1");
  EXPECT_EQ(hud().subStageText->text(), "1/10");
  EXPECT_EQ(hud().fishHpText->text(), Hp("10"));
  EXPECT_FLOAT_EQ(hud().fishMeter->value(), 0);
  EXPECT_EQ(hud().goldText->text(), "0");
  EXPECT_FALSE(hud().bossAlert->activeSelf());
  EXPECT_FALSE(hud().leaveBossStageButton->activeSelf());
  EXPECT_FALSE(hud().bossStageButton->activeSelf());
  EXPECT_FALSE(hud().perkBg->activeSelf());
}

TEST_F(FishingTest, ATapAtStageZeroDealsOnePointFiveAndShowsIt) {
  StartGame();
  DismissTutorial();
  Tap();
  EXPECT_DOUBLE_EQ(assets().gameStateSO.FishCurrentHp().ToDouble(), 8.5);
  EXPECT_EQ(hud().fishHpText->text(), Hp("8.5"));
  EXPECT_FLOAT_EQ(hud().fishMeter->value(), 0.15f);
  EXPECT_DOUBLE_EQ(assets().playerPrefSO.TotalActiveDamage().ToDouble(), 1.5);
  engine::Transform* holder = parts().alpacanDamageHolder;
  ASSERT_GT(holder->childCount(), 0);
  engine::GameObject& shown = holder->GetChild(holder->childCount() - 1)->gameObject();
  EXPECT_TRUE(shown.activeSelf());
  auto* label = shown.GetComponentInChildren<engine::Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), Hp("1.5"));
  // The boat rocks: the alpaca has moved a little since the number was placed.
  EXPECT_NEAR(shown.transform().position().y, parts().alpaca->transform().position().y + 1.5f, 0.01);
  // Drawn with the HUD, over that point of the world as the camera shows it.
  engine::UiRect onScreen = shown.GetComponent<engine::RectTransform>()->screenRect();
  engine::Vector3 alpaca = parts().camera->WorldToScreenPoint(parts().alpaca->transform().position());
  EXPECT_NEAR(onScreen.x + onScreen.width / 2, alpaca.x, 2);
  EXPECT_GT(onScreen.y + onScreen.height / 2, alpaca.y + 200);
}

TEST_F(FishingTest, AMovingFingerDoesNotPull) {
  StartGame();
  DismissTutorial();
  game->input().TouchDown(0, WATER);
  Step(1);
  game->input().Move(0, {WATER.x + 40, WATER.y});
  Step(1);
  game->input().Move(0, {WATER.x + 80, WATER.y});
  Step(1);
  game->input().Up(0);
  Step(1);
  EXPECT_DOUBLE_EQ(assets().gameStateSO.FishCurrentHp().ToDouble(), 8.5);  // the landing only
}

TEST_F(FishingTest, SevenTapsCatchTheFirstFishPayTenGoldAndTheNextFishFollowsTheCatch) {
  StartGame();
  DismissTutorial();
  int caught = 0;
  Listen(*game->scene().CreateGameObject("Probe"), assets().channels.caughtFishEvent, [&](std::int64_t) { ++caught; });
  for (int i = 0; i < 6; ++i) Tap();
  EXPECT_EQ(caught, 0);
  EXPECT_EQ(hud().fishHpText->text(), Hp("1"));
  Tap();
  EXPECT_EQ(caught, 1);
  EXPECT_DOUBLE_EQ(user().gold.ToDouble(), 10);
  EXPECT_EQ(hud().goldText->text(), "10");
  EXPECT_FLOAT_EQ(hud().fishMeter->value(), 1);
  EXPECT_EQ(user().UserFishes().Size(), 1);

  // Taps during the catch animation change nothing on the line.
  Tap();
  EXPECT_EQ(caught, 1);
  EXPECT_EQ(user().stage, 0);

  StepSeconds(GameAnimations::CATCH_SECONDS);
  EXPECT_EQ(user().stage, 1);
  EXPECT_EQ(hud().stageText->text(), "1");
  EXPECT_EQ(hud().subStageText->text(), "2/10");
  EXPECT_EQ(hud().fishHpText->text(), Hp("10"));  // the same game stage: 10 hit points again
  EXPECT_FLOAT_EQ(hud().fishMeter->value(), 0);
}

TEST_F(FishingTest, TheBossStartsHalfCaughtAndEscapesAfter250QuietFrames) {
  StartGame();
  user().stage = 9;
  user().unlocked_stage = 9;  // as nine catches would leave it
  parts().gameScene->InitStage();
  GameStateSO& state = assets().gameStateSO;
  ASSERT_TRUE(state.isBossStage);
  EXPECT_DOUBLE_EQ(state.fishFullHp.ToDouble(), 30);
  EXPECT_DOUBLE_EQ(state.FishCurrentHp().ToDouble(), 15);
  EXPECT_EQ(hud().subStageText->text(), "10/10");
  EXPECT_FLOAT_EQ(hud().fishMeter->value(), 0.5f);
  EXPECT_FALSE(hud().stageText->gameObject().activeSelf());
  EXPECT_TRUE(hud().bossAlert->activeSelf());
  EXPECT_TRUE(hud().leaveBossStageButton->activeSelf());
  EXPECT_TRUE(hud().bossFishMeterBg->activeSelf());

  Step(249, 0.02);
  EXPECT_TRUE(state.isBossStage);
  EXPECT_EQ(user().stage, 9);
  Step(1, 0.02);
  EXPECT_EQ(user().stage, 8);
  EXPECT_FALSE(state.isBossStage);
  EXPECT_EQ(hud().subStageText->text(), "9/10");
  EXPECT_TRUE(hud().stageText->gameObject().activeSelf());
  EXPECT_FALSE(hud().bossAlert->activeSelf());
  // The boss was reached: the way back to it is open.
  EXPECT_TRUE(hud().bossStageButton->activeSelf());
}

TEST_F(FishingTest, TheBossButtonsMoveBetweenTheNinthFishAndTheBoss) {
  StartGame();
  user().stage = 18;
  user().unlocked_stage = 19;
  parts().gameScene->InitStage();
  ASSERT_TRUE(hud().bossStageButton->activeSelf());

  parts().inGameUi->SkipToBossStage();
  EXPECT_EQ(user().stage, 19);
  EXPECT_EQ(hud().stageText->text(), "2");
  EXPECT_EQ(hud().subStageText->text(), "10/10");
  EXPECT_TRUE(hud().bossAlert->activeSelf());
  EXPECT_FALSE(hud().bossStageButton->activeSelf());

  parts().inGameUi->LeaveBossStage();
  EXPECT_EQ(user().stage, 18);
  EXPECT_EQ(hud().subStageText->text(), "9/10");
  EXPECT_FALSE(assets().gameStateSO.isBossStage);
}

TEST_F(FishingTest, ARestartResumesWithTheSavedGoldAndStage) {
  StartGame();
  DismissTutorial();
  for (int i = 0; i < 7; ++i) Tap();
  StepSeconds(GameAnimations::CATCH_SECONDS);
  ASSERT_EQ(user().stage, 1);
  QuitGame();

  StartGame();
  EXPECT_DOUBLE_EQ(user().gold.ToDouble(), 10);
  EXPECT_EQ(user().stage, 1);
  EXPECT_EQ(user().UserFishes().Size(), 1);
  EXPECT_EQ(hud().goldText->text(), "10");
  EXPECT_EQ(hud().subStageText->text(), "2/10");
  EXPECT_EQ(hud().fishHpText->text(), Hp("10"));
}

TEST_F(FishingTest, TheDamagePerSecondShowsTheTapsOfTheLastThreeSeconds) {
  StartGame();
  DismissTutorial();
  StepSeconds(1);
  EXPECT_EQ(hud().dpsText->text(), "0 m/s");
  for (int i = 0; i < 4; ++i) Tap();  // 6 damage within a fraction of a second
  StepSeconds(1.2);                   // at least one refresh since
  EXPECT_EQ(hud().dpsText->text(), "2 m/s");
  StepSeconds(3);
  EXPECT_EQ(hud().dpsText->text(), "0 m/s");
}

}  // namespace
}  // namespace driftline::e2e
