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
#include "primitives/Listen.h"
#include "screens/InGameUi.h"

namespace driftline::e2e {
namespace {

// Hud() is const: the tests read the HUD through it, and go to Parts().inGameUi when they call one
// of its button actions.
class FishingTest : public GameFixture {
 protected:
  const InGameUi& Hud() { return *Parts().inGameUi; }
  // Labels are compared character by character, so the markup must match exactly, including the
  // space in the closing tag. The floating damage number uses the same suffix.
  std::string Hp(const std::string& amount) { return amount + " <size=15>Metres Left</size >"; }
};

TEST_F(FishingTest, TheGameOpensOnTheFirstFishWithTheHud) {
  StartGame();
  EXPECT_TRUE(Hud().gameObject().activeInHierarchy());
  EXPECT_EQ(Hud().stageText->text(), "1");
  EXPECT_EQ(Hud().subStageText->text(), "1/10");
  EXPECT_EQ(Hud().fishHpText->text(), Hp("10"));
  // The meter shows the share of hit points already taken: 0 for a fresh fish, 0.15 once 1.5 of 10
  // are gone, and 1 at the catch.
  EXPECT_FLOAT_EQ(Hud().fishMeter->value(), 0);
  EXPECT_EQ(Hud().goldText->text(), "0");
  EXPECT_FALSE(Hud().bossAlert->activeSelf());
  EXPECT_FALSE(Hud().leaveBossStageButton->activeSelf());
  EXPECT_FALSE(Hud().bossStageButton->activeSelf());
  EXPECT_FALSE(Hud().perkBg->activeSelf());
}

TEST_F(FishingTest, ATapAtStageZeroDealsOnePointFiveAndShowsIt) {
  StartGame();
  DismissTutorial();
  Tap();
  EXPECT_DOUBLE_EQ(Assets().gameStateSO.FishCurrentHp().ToDouble(), 8.5);
  EXPECT_EQ(Hud().fishHpText->text(), Hp("8.5"));
  EXPECT_FLOAT_EQ(Hud().fishMeter->value(), 0.15f);
  EXPECT_DOUBLE_EQ(Assets().playerPrefSO.TotalActiveDamage().ToDouble(), 1.5);
  engine::Transform* holder = Parts().alpacanDamageHolder;
  ASSERT_GT(holder->childCount(), 0);
  // The newest number is expected to be the last child of the holder.
  engine::GameObject& shown = holder->GetChild(holder->childCount() - 1)->gameObject();
  EXPECT_TRUE(shown.activeSelf());
  auto* label = shown.GetComponentInChildren<engine::Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), Hp("1.5"));
  // The boat rocks: the alpaca has moved a little since the number was placed.
  EXPECT_NEAR(shown.transform().position().y, Parts().alpaca->transform().position().y + 1.5f, 0.01);
  // Drawn with the HUD, over that point of the world as the camera shows it.
  engine::UiRect onScreen = shown.GetComponent<engine::RectTransform>()->screenRect();
  engine::Vector3 alpaca = Parts().camera->WorldToScreenPoint(Parts().alpaca->transform().position());
  EXPECT_NEAR(onScreen.x + onScreen.width / 2, alpaca.x, 2);
  // Screen y grows upward here, so a number placed above the alpaca in the world has the larger y.
  EXPECT_GT(onScreen.y + onScreen.height / 2, alpaca.y + 200);
}

TEST_F(FishingTest, AMovingFingerDoesNotPull) {
  StartGame();
  DismissTutorial();
  // Each phase of the touch gets a frame of its own, so the game sees the landing, both moves and
  // the release separately. A second pull from any of them would leave 7 hit points, not 8.5.
  game->Input().TouchDown(0, WATER);
  Step(1);
  game->Input().Move(0, {WATER.x + 40, WATER.y});
  Step(1);
  game->Input().Move(0, {WATER.x + 80, WATER.y});
  Step(1);
  game->Input().Up(0);
  Step(1);
  EXPECT_DOUBLE_EQ(Assets().gameStateSO.FishCurrentHp().ToDouble(), 8.5);  // the landing only
}

TEST_F(FishingTest, SevenTapsCatchTheFirstFishPayTenGoldAndTheNextFishFollowsTheCatch) {
  StartGame();
  DismissTutorial();
  int caught = 0;
  Listen(*game->Scene().CreateGameObject("Probe"), Assets().channels.caughtFishEvent, [&](std::int64_t) { ++caught; });
  // Six pulls of 1.5 take 9 of the 10 hit points and leave 1; the seventh brings the total to 10.5
  // and makes the catch.
  for (int i = 0; i < 6; ++i) Tap();
  EXPECT_EQ(caught, 0);
  EXPECT_EQ(Hud().fishHpText->text(), Hp("1"));
  Tap();
  EXPECT_EQ(caught, 1);
  EXPECT_DOUBLE_EQ(User().gold.ToDouble(), 10);
  EXPECT_EQ(Hud().goldText->text(), "0");  // the coins are on their way to the counter
  EXPECT_FLOAT_EQ(Hud().fishMeter->value(), 1);
  EXPECT_EQ(User().UserFishes().Size(), 1);

  // Taps during the catch animation change nothing on the line.
  Tap();
  EXPECT_EQ(caught, 1);
  EXPECT_EQ(User().stage, 0);

  // Gold and species are in the record at the moment of the catch, but the stage moves on only
  // once the animation has run.
  StepSeconds(GameAnimations::CATCH_SECONDS);
  // The record counts fish from 0, ten to a game stage: 1 is shown as stage 1, 2/10, while 9 is
  // the boss at 10/10 and 19 the boss of stage 2.
  EXPECT_EQ(User().stage, 1);
  EXPECT_EQ(Hud().stageText->text(), "1");
  EXPECT_EQ(Hud().subStageText->text(), "2/10");
  EXPECT_EQ(Hud().fishHpText->text(), Hp("10"));  // the same game stage: 10 hit points again
  EXPECT_FLOAT_EQ(Hud().fishMeter->value(), 0);
  StepSeconds(InGameUi::GOLD_TICK_SECONDS);
  EXPECT_EQ(Hud().goldText->text(), "10");
}

TEST_F(FishingTest, TheBossStartsHalfCaughtAndEscapesAfter250QuietFrames) {
  StartGame();
  User().stage = 9;
  User().unlocked_stage = 9;  // as nine catches would leave it
  // The scene takes up the new stage only through InitStage, so the record has to be set before
  // this call.
  Parts().gameScene->InitStage();
  GameStateSO& state = Assets().gameStateSO;
  ASSERT_TRUE(state.isBossStage);
  // Three times the 10 hit points of an ordinary fish in this game stage; the fight begins at half
  // of that, 15, which puts the meter at 0.5.
  EXPECT_DOUBLE_EQ(state.fishFullHp.ToDouble(), 30);
  EXPECT_DOUBLE_EQ(state.FishCurrentHp().ToDouble(), 15);
  EXPECT_EQ(Hud().subStageText->text(), "10/10");
  EXPECT_FLOAT_EQ(Hud().fishMeter->value(), 0.5f);
  EXPECT_FALSE(Hud().stageText->gameObject().activeSelf());
  EXPECT_TRUE(Hud().bossAlert->activeSelf());
  EXPECT_TRUE(Hud().leaveBossStageButton->activeSelf());
  EXPECT_TRUE(Hud().bossFishMeterBg->activeSelf());

  // Splitting the wait into 249 frames and 1 pins the escape to the exact frame. At 0.02 s each,
  // 250 frames are 5 s of play.
  Step(249, 0.02);
  EXPECT_TRUE(state.isBossStage);
  EXPECT_EQ(User().stage, 9);
  Step(1, 0.02);
  // An escape goes back one fish, to the ninth, rather than starting the boss again.
  EXPECT_EQ(User().stage, 8);
  EXPECT_FALSE(state.isBossStage);
  EXPECT_EQ(Hud().subStageText->text(), "9/10");
  EXPECT_TRUE(Hud().stageText->gameObject().activeSelf());
  EXPECT_FALSE(Hud().bossAlert->activeSelf());
  // The boss was reached: the way back to it is open.
  EXPECT_TRUE(Hud().bossStageButton->activeSelf());
}

TEST_F(FishingTest, TheBossButtonsMoveBetweenTheNinthFishAndTheBoss) {
  StartGame();
  // 18 is the ninth fish of the second game stage and 19 its boss, already unlocked, so the button
  // to the boss must show.
  User().stage = 18;
  User().unlocked_stage = 19;
  Parts().gameScene->InitStage();
  ASSERT_TRUE(Hud().bossStageButton->activeSelf());

  // The button's action is called directly instead of through a tap on the screen.
  Parts().inGameUi->SkipToBossStage();
  EXPECT_EQ(User().stage, 19);
  EXPECT_EQ(Hud().stageText->text(), "2");
  EXPECT_EQ(Hud().subStageText->text(), "10/10");
  EXPECT_TRUE(Hud().bossAlert->activeSelf());
  EXPECT_FALSE(Hud().bossStageButton->activeSelf());

  Parts().inGameUi->LeaveBossStage();
  EXPECT_EQ(User().stage, 18);
  EXPECT_EQ(Hud().subStageText->text(), "9/10");
  EXPECT_FALSE(Assets().gameStateSO.isBossStage);
}

TEST_F(FishingTest, ARestartResumesWithTheSavedGoldAndStage) {
  StartGame();
  DismissTutorial();
  for (int i = 0; i < 7; ++i) Tap();
  StepSeconds(GameAnimations::CATCH_SECONDS);
  ASSERT_EQ(User().stage, 1);
  QuitGame();

  // Hud() looks up the HUD on each call, so the checks below see the new game; a reference kept
  // from before QuitGame would not.
  StartGame();
  EXPECT_DOUBLE_EQ(User().gold.ToDouble(), 10);
  EXPECT_EQ(User().stage, 1);
  EXPECT_EQ(User().UserFishes().Size(), 1);
  // Gold loaded from the record is shown at once, without the counting up that follows a catch.
  EXPECT_EQ(Hud().goldText->text(), "10");
  EXPECT_EQ(Hud().subStageText->text(), "2/10");
  EXPECT_EQ(Hud().fishHpText->text(), Hp("10"));
}

TEST_F(FishingTest, TheDamagePerSecondShowsTheTapsOfTheLastThreeSeconds) {
  StartGame();
  DismissTutorial();
  StepSeconds(1);
  EXPECT_EQ(Hud().dpsText->text(), "0 m/s");
  // Four pulls leave the fish at 4 hit points, so no catch interrupts the measurement. Spread over
  // the three-second window, 6 damage reads as 2 m/s.
  for (int i = 0; i < 4; ++i) Tap();  // 6 damage within a fraction of a second
  StepSeconds(1.2);  // at least one refresh since
  EXPECT_EQ(Hud().dpsText->text(), "2 m/s");
  // With the 1.2 s before it this makes 4.2 s since the taps, so all of them have dropped out of
  // the window.
  StepSeconds(3);
  EXPECT_EQ(Hud().dpsText->text(), "0 m/s");
}

}  // namespace
}  // namespace driftline::e2e
