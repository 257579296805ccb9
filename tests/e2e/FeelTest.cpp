// What the player sees of the fight and the catch: the fish's shadow and the bent rod, the
// hoof on the rod, the coins flying to the counter as it counts up, and the catch
// answering a tap. Presentation only: the record is checked to be as the taps make it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "core/BaitController.h"
#include "core/GameScene.h"
#include "core/GameStateSO.h"
#include "e2e/GameFixture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiBuilder.h"
#include "engine/ui/Text.h"
#include "framework/TapEffectManager.h"
#include "game/Animations.h"
#include "game/CoinFlight.h"
#include "scenery/HookedFish.h"
#include "screens/InGameUi.h"

namespace driftline::e2e {
namespace {

class FeelTest : public GameFixture {
 protected:
  InGameUi& Hud() { return *Parts().inGameUi; }
  HookedFish& Hooked() { return *Parts().hookedFish; }
  engine::GameObject& Shadow() { return Hooked().shadow->gameObject(); }
  engine::Transform* Child(engine::Transform& parent, const char* name) {
    for (int i = 0; i < parent.childCount(); ++i) {
      if (parent.GetChild(i)->gameObject().name() == name) return parent.GetChild(i);
    }
    return nullptr;
  }
  void Catch() { Assets().channels.attackFishEvent.Raise(BigDouble(1e12)); }
  // Every object of the scene, depth first.
  template <class Visit>
  void Walk(engine::Transform& t, Visit& visit) {
    visit(t.gameObject());
    for (int i = 0; i < t.childCount(); ++i) Walk(*t.GetChild(i), visit);
  }
  template <class Visit>
  void WalkScene(Visit visit) {
    for (engine::Transform* root : game->Scene().roots()) Walk(*root, visit);
  }
  int CoinsFlying() {
    int flying = 0;
    WalkScene([&](engine::GameObject& object) {
      const auto* flight = object.GetComponent<CoinFlight>();
      if (flight == nullptr || !object.activeInHierarchy()) return;
      for (engine::Transform* coin : flight->coins) flying += coin->gameObject().activeInHierarchy() ? 1 : 0;
    });
    return flying;
  }
  int RingsShown() {
    engine::GameObject* manager = game->Scene().Find("TapEffectManager");
    int shown = 0;
    for (int i = 0; i < manager->transform().childCount(); ++i) {
      shown += manager->transform().GetChild(i)->gameObject().activeSelf() ? 1 : 0;
    }
    return shown;
  }
  void ToTheBoss() {
    User().stage = 9;
    User().unlocked_stage = 9;
    Parts().gameScene->InitStage();
  }
  // Pixels of the art to the alpaca's frame: 160 to a world unit, from the art's centre.
  static engine::Vector3 ArtPoint(double x, double y) {
    return {static_cast<float>((x - 128) / 160), static_cast<float>(-(y - 128) / 160), 0};
  }
};

TEST_F(FeelTest, TheShadowIsUnderTheBobberExactlyWhileAFishIsOn) {
  StartGame();
  DismissTutorial();
  EXPECT_TRUE(Hooked().IsHooked());
  EXPECT_TRUE(Shadow().activeInHierarchy());
  Catch();
  EXPECT_FALSE(Shadow().activeInHierarchy()) << "the catch shows the species itself";
  EXPECT_TRUE(Parts().baitController->fishBaitSprite->enabled());
  StepSeconds(GameAnimations::CATCH_SECONDS / 2);
  EXPECT_FALSE(Shadow().activeInHierarchy());
  StepSeconds(GameAnimations::CATCH_SECONDS);
  ASSERT_EQ(User().stage, 1);
  EXPECT_TRUE(Shadow().activeInHierarchy()) << "the next fish is on";

  Assets().channels.startRebornEvent.Raise();
  EXPECT_FALSE(Hooked().IsHooked());
  EXPECT_FALSE(Shadow().activeInHierarchy());
}

TEST_F(FeelTest, ABossShadowIsBiggerWilderAndDriftsTowardTheEscapeAsItPullsBack) {
  StartGame();
  DismissTutorial();
  auto swing = [&] {
    float widest = 0;
    for (int i = 0; i < 120; ++i) {
      Step(1);
      const engine::Vector3 scale = Hooked().shadow->localScale();
      widest = std::max(widest, std::fabs(scale.x / scale.y - 1));
    }
    return widest;
  };
  const float fishScale = Hooked().shadow->localScale().y;
  const float fishSwing = swing();
  EXPECT_EQ(Hooked().EscapeShare(), 0);

  ToTheBoss();
  ASSERT_TRUE(Hooked().IsBoss());
  EXPECT_GT(Hooked().shadow->localScale().y, fishScale * 1.5f);
  EXPECT_NEAR(Hooked().EscapeShare(), 0.5f, 0.01f);  // a boss starts half reeled in
  const float escapeAtStart = Hooked().shadow->localPosition().x;
  EXPECT_GT(swing(), fishSwing * 1.5f);
  // 120 quiet frames: the boss pulled the line back, and its shadow went with it.
  EXPECT_GT(Hooked().EscapeShare(), 0.7f);
  EXPECT_GT(Hooked().shadow->localPosition().x, escapeAtStart + 0.1f);
  // Pulls bring it back toward the bobber.
  const float before = Hooked().EscapeShare();
  for (int i = 0; i < 5; ++i) Tap();
  EXPECT_LT(Hooked().EscapeShare(), before);
}

TEST_F(FeelTest, TheRodBendsWhileAFishIsOnAndTheLineTiesOnAtItsTip) {
  StartGame();
  DismissTutorial();
  engine::SpriteRenderer* rod = Hooked().rod;
  EXPECT_EQ(rod->sprite->name, "rod_bent");
  const engine::Vector3 bentTip = Hooked().rodTip->localPosition();
  Catch();
  EXPECT_EQ(rod->sprite->name, "rod");
  EXPECT_NE(Hooked().rodTip->localPosition().y, bentTip.y);
  StepSeconds(GameAnimations::CATCH_SECONDS + 0.1);
  EXPECT_EQ(rod->sprite->name, "rod_bent");
}

// The fault: the pull picture raises the hoof away from the grip. Now in every frame of a
// pull the rod's grip is on the hoof of the picture shown, whichever way the alpaca leans.
TEST_F(FeelTest, TheHoofHoldsTheRodInEveryFrameOfAPull) {
  StartGame();
  DismissTutorial();
  engine::Transform& alpaca = Parts().alpaca->transform();
  engine::Transform& rod = *Child(alpaca, "Rod");
  auto* picture = Parts().alpaca->GetComponent<engine::SpriteRenderer>();
  // The hooves of the art: idle and blink at (206, 176); the pull's at (188, 150) in a group
  // turned -5 degrees about (128, 230).
  const double turn = -5 * std::numbers::pi / 180;
  const engine::Vector3 pullHoof = ArtPoint(128 + 60 * std::cos(turn) + 80 * std::sin(turn),
                                            230 + 60 * std::sin(turn) - 80 * std::cos(turn));
  const engine::Vector3 idleHoof = ArtPoint(206, 176);
  const engine::Vector3 grip{-0.875f, -0.025f, 0};  // (20, 36) of the 320 x 64 rod
  int pullFrames = 0;
  for (int tap = 0; tap < 4; ++tap) {
    game->Input().Tap(0, WATER);
    for (int frame = 0; frame < 20; ++frame) {
      Step(1);
      const bool pulling = picture->sprite->name == "alpaca_pull";
      pullFrames += pulling ? 1 : 0;
      const engine::Vector3 hoof = alpaca.TransformPoint(pulling ? pullHoof : idleHoof);
      const engine::Vector3 held = rod.TransformPoint(grip);
      EXPECT_NEAR(held.x, hoof.x, 0.01f) << "tap " << tap << " frame " << frame << " " << picture->sprite->name;
      EXPECT_NEAR(held.y, hoof.y, 0.01f) << "tap " << tap << " frame " << frame << " " << picture->sprite->name;
    }
  }
  EXPECT_GT(pullFrames, 20);
}

TEST_F(FeelTest, TheCoinsFlyToTheCounterWhichCountsUpToTheRecordsGold) {
  StartGame();
  DismissTutorial();
  User().gold = BigDouble(5000);
  Assets().channels.updateGoldEvent.Raise(BigDouble::Zero);  // shown at once: no coins
  ASSERT_EQ(std::string(Hud().goldText->text()), "5K");
  Catch();
  const BigDouble gold = User().gold;
  ASSERT_GT(gold, BigDouble(5000));
  EXPECT_EQ(std::string(Hud().goldText->text()), "5K");
  EXPECT_TRUE(Hud().IsGoldTicking());

  int coinsSeen = 0;
  bool rose = false;
  BigDouble lastShown = Hud().ShownGold();
  for (int frame = 0; frame < 90; ++frame) {
    Step(1);
    EXPECT_TRUE(User().gold.Equals(gold)) << "the record's gold stays as the catch made it";
    EXPECT_GE(Hud().ShownGold(), lastShown) << frame;
    rose = rose || Hud().ShownGold() > lastShown;
    lastShown = Hud().ShownGold();
    coinsSeen = std::max(coinsSeen, CoinsFlying());
  }
  EXPECT_EQ(coinsSeen, CoinFlight::COINS);
  EXPECT_TRUE(rose);
  EXPECT_FALSE(Hud().IsGoldTicking());
  EXPECT_TRUE(Hud().ShownGold().Equals(gold));
  std::string expected;
  Assets().playerPrefSO.AppendAmount(gold, expected);
  EXPECT_EQ(std::string(Hud().goldText->text()), expected);
  EXPECT_EQ(CoinsFlying(), 0);
}

// The fault: the effect's copies stay on after their flights, so from the sixth catch on
// each catch restarted a copy in use, whose clock was not set back: its coins landed at
// once, unseen. Every catch now sends its coins.
TEST_F(FeelTest, EveryCatchSendsItsCoinsEvenWhenTheEffectsCopiesAreAllInUse) {
  StartGame();
  DismissTutorial();
  KnowEverySpecies();
  for (int catchNumber = 1; catchNumber <= 8; ++catchNumber) {
    Catch();
    int coinsSeen = 0;
    for (int frame = 0; frame < 90; ++frame) {
      Step(1);
      coinsSeen = std::max(coinsSeen, CoinsFlying());
    }
    EXPECT_EQ(coinsSeen, CoinFlight::COINS) << "catch " << catchNumber;
  }
}

// The coins are placed only for a drawn frame: one drawn after 1, 2 or 1000 frames that were
// not shows them where a game drawn in every frame shows them at that moment of the flight.
TEST_F(FeelTest, CoinsDrawnAfterSkippedFramesAreWhereEveryDrawnFramePutsThem) {
  StartGame();
  DismissTutorial();
  KnowEverySpecies();
  auto flying = [&] {
    std::vector<float> placed;
    WalkScene([&](engine::GameObject& object) {
      const auto* flight = object.GetComponent<CoinFlight>();
      if (flight == nullptr || !object.activeInHierarchy()) return;
      for (engine::Transform* coin : flight->coins) {
        if (!coin->gameObject().activeInHierarchy()) continue;
        placed.push_back(coin->position().x);
        placed.push_back(coin->position().y);
      }
    });
    return placed;
  };
  std::vector<std::vector<float>> everyFrame;  // by frames since the catch
  Catch();
  everyFrame.push_back(flying());
  for (int frame = 1; frame <= 90; ++frame) {
    Step(1);
    everyFrame.push_back(flying());
  }
  ASSERT_FALSE(everyFrame[3].empty());
  ASSERT_TRUE(everyFrame[90].empty());
  for (int skipped : {1, 2, 1000}) {
    Catch();
    game->Engine().SetDrawing(false);
    Step(skipped);
    game->Engine().SetDrawing(true);
    // After 15 s without a touch the battery saver draws every other frame.
    const long drawn = game->Engine().framesDrawn();
    int frames = skipped;
    while (game->Engine().framesDrawn() == drawn) {
      Step(1);
      ++frames;
    }
    EXPECT_EQ(flying(), everyFrame[std::min(frames, 90)]) << skipped << " skipped";
    Step(90);
  }
}

TEST_F(FeelTest, ACoinLandsOnTheCounter) {
  const engine::Vector3 from{1, -2.4f, 0};
  const engine::Vector3 to{-1.8f, 4.4f, 0};
  for (int i = 0; i < CoinFlight::COINS; ++i) {
    bool arrived = true;
    const engine::Vector3 start = CoinFlight::CoinAt(i, 0, from, to, arrived);
    EXPECT_FALSE(arrived);
    EXPECT_NEAR(start.y, from.y, 1e-5f);
    const float landing = CoinFlight::FLIGHT_SECONDS + static_cast<float>(i) * CoinFlight::STAGGER_SECONDS + 1e-4f;
    const engine::Vector3 end = CoinFlight::CoinAt(i, landing, from, to, arrived);
    EXPECT_TRUE(arrived);
    EXPECT_NEAR(end.x, to.x, 1e-3f);
    EXPECT_NEAR(end.y, to.y, 1e-3f);
  }
}

TEST_F(FeelTest, SpendingShowsAtOnce) {
  StartGame();
  DismissTutorial();
  User().gold = BigDouble(900);
  Assets().channels.updateGoldEvent.Raise(BigDouble(-100));
  EXPECT_FALSE(Hud().IsGoldTicking());
  EXPECT_EQ(std::string(Hud().goldText->text()), "900");
}

// The fault: a tap during the catch animation went without a sign. The caught fish now
// flips in the bait; the tap's ring still plays, and nothing is pulled.
TEST_F(FeelTest, ATapDuringTheCatchFlipsTheCaughtFish) {
  StartGame();
  DismissTutorial();
  BaitController& bait = *Parts().baitController;
  engine::Transform& fish = bait.fishBaitSprite->transform();
  Tap();
  EXPECT_FALSE(bait.IsFlipping()) << "a pull during the fight is answered by the line";
  KnowEverySpecies();  // a discovery dialog would take the next tap
  Catch();
  StepSeconds(0.4);  // the rings of the earlier taps are gone
  ASSERT_TRUE(bait.IsShowingCatch());
  ASSERT_EQ(RingsShown(), 0);
  const int stage = User().stage;
  const BigDouble gold = User().gold;
  game->Input().Tap(0, WATER);
  Step(1);
  EXPECT_TRUE(bait.IsFlipping());
  EXPECT_GT(fish.localScale().x, 1.1f);
  EXPECT_EQ(RingsShown(), 1) << "the ring still plays";
  StepSeconds(BaitController::FLIP_SECONDS);
  EXPECT_FALSE(bait.IsFlipping());
  EXPECT_FLOAT_EQ(fish.localScale().x, 1);
  EXPECT_EQ(User().stage, stage);
  EXPECT_TRUE(User().gold.Equals(gold));
}

}  // namespace
}  // namespace driftline::e2e
