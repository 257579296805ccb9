/*
 * Checks how the player's alpaca turns taps, perks, gold, catches and reborn into attacks,
 * effects, animation triggers and changes to bait and line. The constructor builds these objects
 * in a real scene and hangs counting listeners on a probe object, so a test calls a controller
 * method and reads what arrived. One frame runs at the end of the constructor, before any test
 * moves the bait, because the bait stores its resting place when it starts. Timed attacks advance
 * with the engine's frames, and the bait hands control back to the game loop by raising the next
 * stage event.
 */
#include "core/PlayerController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BaitController.h"
#include "core/FishCollection.h"
#include "core/FishingLine.h"
#include "core/PlayerPrefSO.h"
#include "device/CredentialStore.h"
#include "device/PreferenceStore.h"
#include "engine/frame/Engine.h"
#include "engine/render/Animator.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Random.h"
#include "primitives/ChannelCatalogue.h"
#include "primitives/Listen.h"
#include "support/TempDir.h"

namespace driftline {
namespace {

// Seconds a frame. Five frames make half a second, the wait between attacks at a rate of 2.
constexpr double FRAME = 0.1;

// An alpaca, its bait and line on a real scene, with real channels whose raises are counted.
class PlayerControllerTest : public ::testing::Test {
 protected:
  // The stores and the profile are constructed in the order in which the fields are declared,
  // folder first, so moving those fields would break the paths and references used here.
  PlayerControllerTest()
      : preferences(folder.Path() / "preferences.db"), credentials(folder.Path()), profile(preferences, credentials) {
    engine::Random::InitState(7);
    profile.ResetState();
    engine::Scene& scene = engine.scene();

    engine::GameObject* alpacaObject = scene.CreateGameObject("Alpaca");
    alpacaObject->transform().SetPosition({-0.5f, 0.25f, 0});
    avatarAnimator = alpacaObject->AddComponent<engine::Animator>();
    playerAnimator = scene.CreateGameObject("Player")->AddComponent<engine::Animator>();
    line = scene.CreateGameObject("FishingLine");
    line->transform().SetPosition({1, 1, 0});

    engine::GameObject* baitObject = scene.CreateGameObject("Bait");
    baitObject->transform().SetPosition({1.5f, -2, 0});
    bait = baitObject->AddComponent<BaitController>();
    bait->animator = baitObject->AddComponent<engine::Animator>();
    bait->fishBaitSprite =
        scene.CreateGameObject("CaughtFish", &baitObject->transform())->AddComponent<engine::SpriteRenderer>();
    bait->defaultfishBaitSprite = &emptyBait;
    bait->proceedToNextStageEvent = &channels.proceedToNextStageEvent;

    FishModel fish;
    fish.id = 42;
    fish.fishSprite = &fishSprite;
    // Species 42 is the whole collection; other ids serve as unknown ones.
    fishes.InitCollection({fish});

    alpaca = AddPlayerController(*alpacaObject, {.fishCollection = &fishes, .playerPrefSO = &profile}, channels);
    alpaca->alpacanAvatarAnimator = avatarAnimator;
    alpaca->playerAnimator = playerAnimator;
    alpaca->fishingLineObject = line;
    alpaca->baitController = bait;
    alpaca->rebornMenuID = &rebornMenuID;
    fishingFx = scene.CreateGameObject("FishingFx");
    levelUpFx = scene.CreateGameObject("LevelUpFx");
    goldFx = scene.CreateGameObject("GoldFx");
    // The templates are empty scene objects. Nothing is played here: the tests tell the effects
    // apart by comparing the pointer that comes through the channel.
    alpaca->fishingFxTemplate = fishingFx;
    alpaca->levelUpFxTemplate = levelUpFx;
    alpaca->goldSpawnFxTemplate = goldFx;

    engine::GameObject& probe = *scene.CreateGameObject("Probe");
    Listen(probe, channels.attackFishEvent, [this](BigDouble damage) { hits.push_back(damage); });
    Listen(probe, channels.particleEffectVector3GameEvent,
           [this](ParticleEffect effect, engine::Vector3 at, engine::Transform*) {
             effects.push_back({effect, at});
           });
    Listen(probe, channels.openMenuEvent, [this](const std::string& id) { openedMenus.push_back(id); });
    Listen(probe, channels.rebornAnimationEndedEvent, [this] { ++rebornEnds; });
    Listen(probe, channels.proceedToNextStageEvent, [this] { ++proceeds; });
    Listen(probe, channels.playSoundEvent, [this](const AudioSO*) { ++sounds; });
    engine.Frame(FRAME);  // starts the bait: it remembers where it rests
  }

  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Frame(FRAME);
  }

  struct Effect {
    ParticleEffect effect;
    engine::Vector3 position;
  };

  testsupport::TempDir folder;
  device::PreferenceStore preferences;
  device::CredentialStore credentials;
  PlayerPrefSO profile;
  engine::Engine engine;
  ChannelCatalogue channels;
  FishCollection fishes;
  StringVariable rebornMenuID{"RebornMenu"};
  engine::Sprite emptyBait{"bait", "bait.svg", {64, 96}};
  engine::Sprite fishSprite{"fish", "fish/pacific_day_0.svg", {256, 160}};
  engine::GameObject* line = nullptr;
  engine::Animator* avatarAnimator = nullptr;
  engine::Animator* playerAnimator = nullptr;
  BaitController* bait = nullptr;
  PlayerController* alpaca = nullptr;
  ParticleEffect fishingFx = nullptr;
  ParticleEffect levelUpFx = nullptr;
  ParticleEffect goldFx = nullptr;

  std::vector<BigDouble> hits;
  std::vector<Effect> effects;
  std::vector<std::string> openedMenus;
  int rebornEnds = 0;
  int proceeds = 0;
  int sounds = 0;
};

TEST_F(PlayerControllerTest, OnlyALandingFingerPulls) {
  struct Case {
    bool isNewInteraction;
    size_t hits;
    double activeDamage;
  };
  // The false case comes first because no frame runs between the two, and a PullRod trigger set by
  // a landing finger would still be set in the next lap. A fresh profile hits for 1.5.
  for (Case c : {Case{false, 0, 0}, Case{true, 1, 1.5}}) {
    SCOPED_TRACE(c.isNewInteraction);
    hits.clear();
    profile.ResetState();
    alpaca->OnTouchDownEvent({300, 400}, c.isNewInteraction, 0);
    EXPECT_EQ(hits.size(), c.hits);
    EXPECT_DOUBLE_EQ(profile.TotalActiveDamage().ToDouble(), c.activeDamage);
    EXPECT_EQ(avatarAnimator->IsTriggerSet("PullRod"), c.isNewInteraction);
  }
}

TEST_F(PlayerControllerTest, APullDealsAttackTimesThePerkMultiplierAtTheBait) {
  profile.userModel.SetLevel(19);  // base attack 20 x rod 1.5 = 30
  profile.combinedAlpacaAttackMultiplier = 2;
  BigDouble dealt = alpaca->Attack();
  // 30 from level and rod, times the perk's 2. The returned value and the raised damage have to
  // agree.
  EXPECT_DOUBLE_EQ(dealt.ToDouble(), 60);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_DOUBLE_EQ(hits[0].ToDouble(), 60);
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0].effect, fishingFx);
  EXPECT_FLOAT_EQ(effects[0].position.x, 1.5f);
  EXPECT_FLOAT_EQ(effects[0].position.y, -2);
  // The position is drawn at random, so the test checks the range 0 to 2 and not one value.
  int position = avatarAnimator->GetInteger("FishPosition");
  EXPECT_GE(position, 0);
  EXPECT_LE(position, 2);
  // An automatic attack is not a tap: only OnTouchDownEvent adds to the live damage.
  EXPECT_TRUE(profile.TotalActiveDamage().Equals(BigDouble::Zero));
}

TEST_F(PlayerControllerTest, AutomaticAttacksFollowTheRateAndStopAfterTheNextAttackOnceItEnds) {
  profile.combinedAttacksPerSecond = 2;
  alpaca->UpdatePerk();
  EXPECT_EQ(hits.size(), 1u);  // at once
  Frames(5);  // 0.5 s
  EXPECT_EQ(hits.size(), 2u);
  Frames(5);
  EXPECT_EQ(hits.size(), 3u);

  profile.combinedAttacksPerSecond = 0;
  // A rate of 0 does not cancel the wait under way. It ends at 1.5 s with the fourth attack, and
  // after that the routine finds no rate and finishes.
  alpaca->UpdatePerk();
  Frames(5);
  EXPECT_EQ(hits.size(), 4u);  // the wait that was running ends in one more attack
  EXPECT_FALSE(alpaca->IsAutoAttacking());
  Frames(20);
  EXPECT_EQ(hits.size(), 4u);
}

TEST_F(PlayerControllerTest, ASecondPerkEventWhileAttackingKeepsOneRoutine) {
  profile.combinedAttacksPerSecond = 2;
  alpaca->UpdatePerk();
  for (int i = 0; i < 4; ++i) {
    Frames(1);
    // The events fall between attacks. If one of them started its own routine or attacked at once,
    // the count below would be above five.
    alpaca->UpdatePerk();  // every perk bought or ended raises it again
  }
  Frames(16);  // 2 s in all
  EXPECT_EQ(hits.size(), 5u);  // 0, 0.5, 1, 1.5, 2 s: one routine at the combined rate

  profile.combinedAttacksPerSecond = 4;  // a second perk joins; no new routine needed
  alpaca->UpdatePerk();
  // Starts at 2 s and reaches 3.1 s. 0.25 s is not a whole number of 0.1 s frames, so an attack
  // falls on the first frame after its wait is over; the extra frame leaves room for that.
  Frames(11);
  EXPECT_EQ(hits.size(), 8u);  // the wait under way ends at 2.5 s, then every 0.25 s: 2.75, 3
}

TEST_F(PlayerControllerTest, AnEndedRoutineStartsAgainWithTheNextPerk) {
  profile.combinedAttacksPerSecond = 1;
  alpaca->UpdatePerk();
  profile.combinedAttacksPerSecond = 0;
  // The rate was set to 0 without an event, so the routine has to notice it by itself. Its one
  // second wait ends within these 12 frames, and the routine with it.
  Frames(12);
  ASSERT_FALSE(alpaca->IsAutoAttacking());
  size_t before = hits.size();
  profile.combinedAttacksPerSecond = 1;
  alpaca->UpdatePerk();
  // Starting again attacks at once, as the first start did, without waiting a full second.
  EXPECT_EQ(hits.size(), before + 1);
  EXPECT_TRUE(alpaca->IsAutoAttacking());
}

TEST_F(PlayerControllerTest, TheGoldEffectOnlyForGoldEarned) {
  struct Case {
    double gold;
    size_t effects;
  };
  // The event carries a change in gold, which may be zero or negative. -25 stands for spending,
  // and that shows no effect.
  for (Case c : {Case{10, 1}, Case{0, 0}, Case{-25, 0}}) {
    SCOPED_TRACE(c.gold);
    effects.clear();
    alpaca->OnUpdateGoldEvent(BigDouble(c.gold));
    ASSERT_EQ(effects.size(), c.effects);
    if (c.effects == 1) {
      EXPECT_EQ(effects[0].effect, goldFx);
    }
  }
}

TEST_F(PlayerControllerTest, LevelUpsPlayTheEffectAtTheAlpacaAndAtTheLine) {
  alpaca->LevelUp();
  alpaca->LevelUpFishingRod();
  ASSERT_EQ(effects.size(), 2u);
  EXPECT_EQ(effects[0].effect, levelUpFx);
  // The first effect appears at the alpaca's x, the second at the fishing line object's.
  EXPECT_FLOAT_EQ(effects[0].position.x, -0.5f);
  EXPECT_EQ(effects[1].effect, levelUpFx);
  EXPECT_FLOAT_EQ(effects[1].position.x, 1);
}

TEST_F(PlayerControllerTest, ACatchShowsTheFishOnTheBaitAndItsEndLetsTheLoopGoOn) {
  alpaca->CaughtFish(42);
  EXPECT_EQ(sounds, 1);
  EXPECT_EQ(bait->fishBaitSprite->sprite, &fishSprite);
  EXPECT_TRUE(bait->fishBaitSprite->enabled());
  EXPECT_TRUE(bait->animator->IsTriggerSet("FishCaught"));

  bait->transform().SetPosition({1.5f, 0, 0});  // the catch clip lifted it
  // Called directly, as no animation clip in this scene does it. It puts the bait back at its
  // remembered y of -2, hides the fish again and raises the event that moves the loop on.
  bait->OnFishCaughtAnimationEnd();
  EXPECT_EQ(proceeds, 1);
  EXPECT_FLOAT_EQ(bait->transform().position().y, -2);
  EXPECT_EQ(bait->fishBaitSprite->sprite, &emptyBait);
  EXPECT_FALSE(bait->fishBaitSprite->enabled());
}

TEST_F(PlayerControllerTest, ACatchOfAnUnknownSpeciesLeavesTheBaitEmpty) {
  // Id 7 is not in the collection. The catch sound still plays, but the bait gets no sprite to
  // show and its catch animation is not triggered.
  alpaca->CaughtFish(7);
  EXPECT_EQ(sounds, 1);
  EXPECT_FALSE(bait->animator->IsTriggerSet("FishCaught"));
}

TEST_F(PlayerControllerTest, RebornSendsTheAlpacaHomeAndBringsItBack) {
  alpaca->StartRebornEventListener();
  EXPECT_EQ(openedMenus, std::vector<std::string>{"RebornMenu"});
  EXPECT_TRUE(playerAnimator->IsTriggerSet("GoHome"));
  EXPECT_TRUE(avatarAnimator->IsTriggerSet("StartIdle"));
  EXPECT_FALSE(bait->gameObject().activeSelf());
  EXPECT_FALSE(line->activeSelf());
  // Going home does not report the end yet. The loop must not start again until
  // RebornAnimationEnded is called.
  EXPECT_EQ(rebornEnds, 0);

  // Moved away on purpose, to show that coming back sets the bait to its resting x of 1.5 and does
  // not merely switch it on again.
  bait->transform().SetPosition({3, 3, 0});
  alpaca->RebornAnimationEnded();
  EXPECT_EQ(rebornEnds, 1);
  EXPECT_TRUE(avatarAnimator->IsTriggerSet("BackToStruggle"));
  EXPECT_TRUE(bait->gameObject().activeSelf());
  EXPECT_TRUE(line->activeSelf());
  EXPECT_FLOAT_EQ(bait->transform().position().x, 1.5f);
}

TEST_F(PlayerControllerTest, TheLineRunsFromTheFirstActiveRodTipToTheBait) {
  engine::GameObject* tipA = engine.scene().CreateGameObject("TipA");
  engine::GameObject* tipB = engine.scene().CreateGameObject("TipB");
  tipA->transform().SetPosition({1, 2, 0});
  tipB->transform().SetPosition({-1, 3, 0});
  auto* lineRenderer = line->AddComponent<LineRenderer>();
  auto* fishingLine = line->AddComponent<FishingLine>();
  fishingLine->lineRenderer = lineRenderer;
  fishingLine->endPos = &bait->gameObject();
  // The order of this list decides: the first tip that is active gives the line's start, so with
  // both active tipA wins.
  fishingLine->rodTips = {tipA, tipB};

  tipA->SetActive(false);
  // The line's points are refreshed during a frame, so each change to tips or bait needs one
  // before it can be read.
  Frames(1);
  EXPECT_FLOAT_EQ(lineRenderer->Positions()[0].x, -1);
  EXPECT_FLOAT_EQ(lineRenderer->Positions()[1].y, -2);

  tipA->SetActive(true);
  bait->transform().SetPosition({2, -1, 0});
  Frames(1);
  EXPECT_FLOAT_EQ(lineRenderer->Positions()[0].x, 1);
  EXPECT_FLOAT_EQ(lineRenderer->Positions()[1].y, -1);

  tipA->SetActive(false);
  tipB->SetActive(false);
  bait->transform().SetPosition({2, -4, 0});
  // Without an active tip neither end is updated. The bait has moved to y -4, but the line's end
  // keeps the -1 of the frame before.
  Frames(1);
  EXPECT_FLOAT_EQ(lineRenderer->Positions()[0].x, 1);  // no tip in use: the last points stay
  EXPECT_FLOAT_EQ(lineRenderer->Positions()[1].y, -1);
}

}  // namespace
}  // namespace driftline
