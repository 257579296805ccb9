/*
 * Checks how an Animator plays the clips of an AnimatorController: which clip a trigger, an
 * integer or a clip's end leads to, when events fire, and what is written to the posed objects. A
 * test fills the controller, adds an animator, sets parameters between frames and reads clip
 * names, clip times and transforms afterwards. Most frames last 0.1 s, so clip times can be worked
 * out by counting frames. The controllers here are not marked built, so the culled animators at
 * the end put off posing but do not park. Sampling and timeless poses are tested on clips and
 * tracks alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/frame/Engine.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Time.h"

namespace {

using engine::AnimationClip;
using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorTransition;
using engine::ComponentOf;
using engine::Engine;
using engine::GameObject;
using engine::Vector3;

// Clip times are sums of this step in floats and can be off in the last digits, hence the
// tolerance in comparisons with a worked-out time.
constexpr double FRAME = 0.1;

// Stands in for the game's bait and alpaca components: counts the animation ends it hears.
struct EndListener : ComponentOf<EndListener> {
  // Two counters show not just that an end was heard but which handler heard it.
  int catchEnds = 0;
  int rebornEnds = 0;
  void OnFishCaughtAnimationEnd() { ++catchEnds; }
  void RebornAnimationEnded() { ++rebornEnds; }
};

class AnimatorTest : public testing::Test {
 protected:
  Engine engine;
  // It stays open for additions, so a test may still add clips and events after its animator
  // exists.
  AnimatorController controller;

  Animator* MakeAnimated(const std::string& name = "Animated") {
    GameObject* object = engine.scene().CreateGameObject(name);
    return object->AddComponent<Animator>(&controller);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.Frame(FRAME);
  }
};

TEST_F(AnimatorTest, TriggerStartsAClipThatPosesItsObjectAndReturnsAtItsEnd) {
  // No default clip is named, and the first clip added is the one that starts.
  controller.AddClip(AnimationClip("Idle", 1, true));
  AnimationClip& pull = controller.AddClip(AnimationClip("PullRod", 0.5f));
  pull.AddPositionTrack().Key(0, {0, 0, 0}).Key(0.5f, {0, 1, 0});
  controller.AddTransition(AnimatorTransition::OnTrigger("", "PullRod", "PullRod"));
  controller.AddTransition(AnimatorTransition::AtEnd("PullRod", "Idle"));
  Animator* animator = MakeAnimated();

  Frames(2);
  EXPECT_EQ(animator->currentClipName(), "Idle");

  animator->SetTrigger("PullRod");
  // The trigger is taken at the start of the frame and the new clip advances in that same frame:
  // 0.1 of 0.5 s gives a height of 0.2.
  Frames(1);
  EXPECT_EQ(animator->currentClipName(), "PullRod");
  EXPECT_FALSE(animator->IsTriggerSet("PullRod")) << "the transition consumes its trigger";
  EXPECT_NEAR(animator->transform().localPosition().y, 0.2f, 1e-4f);

  Frames(2);
  // Three frames into the clip, 0.3 / 0.5 = 0.6.
  EXPECT_NEAR(animator->transform().localPosition().y, 0.6f, 1e-4f);
  // The clip ends two frames from here; the third shows that Idle stays.
  Frames(3);
  EXPECT_EQ(animator->currentClipName(), "Idle");
}

TEST_F(AnimatorTest, TriggerWithoutMatchingTransitionWaitsUntilReset) {
  controller.AddClip(AnimationClip("Idle", 1, true));
  controller.AddClip(AnimationClip("Cheer", 0.3f));
  controller.AddTransition(AnimatorTransition::OnTrigger("Idle", "Cheer", "Cheer"));
  controller.AddTransition(AnimatorTransition::AtEnd("Cheer", "Idle"));
  Animator* animator = MakeAnimated();
  animator->Play("Cheer");

  // Set during Cheer: only Idle listens, so it fires as soon as Cheer has gone back to Idle.
  animator->SetTrigger("Cheer");
  // Cheer lasts 0.3 s, so it ends in the third frame. The waiting trigger is not used in that
  // frame but in the next one.
  Frames(3);
  EXPECT_EQ(animator->currentClipName(), "Idle");
  Frames(1);
  EXPECT_EQ(animator->currentClipName(), "Cheer");

  // The game always resets before it sets, so a stale trigger never fires twice.
  Frames(4);
  animator->SetTrigger("Cheer");
  // The reset must remove a trigger that has been set but not yet used, or Idle would lead to
  // Cheer again.
  animator->ResetTrigger("Cheer");
  Frames(2);
  EXPECT_EQ(animator->currentClipName(), "Idle");
}

TEST_F(AnimatorTest, RetriggeringTheClipPlayingRestartsIt) {
  controller.AddClip(AnimationClip("Pull", 1));
  controller.AddTransition(AnimatorTransition::OnTrigger("", "PullRod", "Pull"));
  Animator* animator = MakeAnimated();
  Frames(5);
  ASSERT_NEAR(animator->clipTime(), 0.5f, 1e-4f);
  animator->SetTrigger("PullRod");
  Frames(1);
  // Restarted, the clip is one frame old; without the restart the time would be 0.6.
  EXPECT_NEAR(animator->clipTime(), 0.1f, 1e-4f);
}

// A 0.5 s clip with one event, the frame lengths to play and how often the event must fire.
struct EventCase {
  const char* name;
  bool loop;
  float eventTime;
  std::vector<double> frames;
  int expectedFires;
};

class AnimatorEventTest : public AnimatorTest, public testing::WithParamInterface<EventCase> {};

TEST_P(AnimatorEventTest, EventFiresOnceEachTimePlaybackPassesIt) {
  const EventCase& c = GetParam();
  controller.AddClip(AnimationClip("Clip", 0.5f, c.loop)).AddEvent(c.eventTime, "Hit");
  Animator* animator = MakeAnimated();
  int fires = 0;
  animator->BindEvent("Hit", [&] { ++fires; });
  // The handler is bound before the first frame, so an event at time 0 is heard as well.
  for (double dt : c.frames) engine.Frame(dt);
  EXPECT_EQ(fires, c.expectedFires);
}

const EventCase EVENT_CASES[] = {
    {"BeforeItsTime", false, 0.25f, {0.1, 0.1}, 0},
    {"AtItsTime", false, 0.25f, {0.1, 0.1, 0.1}, 1},
    {"HeldAtTheEnd", false, 0.25f, std::vector<double>(20, 0.1), 1},
    {"EndEventWhileHeld", false, 0.5f, std::vector<double>(20, 0.1), 1},
    {"EventAfterDurationFiresAtEnd", false, 9.0f, std::vector<double>(6, 0.1), 1},
    {"AtTheStart", false, 0.0f, {0.1, 0.1}, 1},
    {"OneLongFrame", false, 0.25f, {3.0}, 1},
    {"LoopOncePerCycle", true, 0.25f, std::vector<double>(10, 0.1), 2},
    {"LoopStartEveryCycle", true, 0.0f, std::vector<double>(11, 0.1), 3},
};
INSTANTIATE_TEST_SUITE_P(Animator, AnimatorEventTest, testing::ValuesIn(EVENT_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Events before the start, at one time, at the end and past it, each named with the frames
// (of 0.1 s, summed in floats) in which it must fire: the scan that stops at the first event
// past the window must still find every one of them, in the clip's order.
TEST_F(AnimatorTest, EventsFireInTheirFramesAndOrderAsTheLoopGoesRound) {
  AnimationClip& swim = controller.AddClip(AnimationClip("Swim", 1, true));
  // Added out of time order on purpose. A and B share a time and must keep the order in which they
  // were added.
  const std::pair<float, const char*> events[] = {
      {1.0f, "End"}, {0.25f, "A"}, {-0.5f, "Early"}, {1.5f, "Late"}, {0.0f, "Start"}, {0.25f, "B"}, {0.55f, "Mid"},
  };
  Animator* animator = MakeAnimated();
  std::vector<std::string> log;
  for (const auto& [time, name] : events) {
    swim.AddEvent(time, name);
    // The handler keeps its own copy of the name and logs it with the frame number, so the log
    // proves both order and frame.
    animator->BindEvent(name, [&log, name = std::string(name)] {
      log.push_back(name + "@" + std::to_string(engine::Time::frameCount()));
    });
  }
  // 0.25 s is passed in frame 3 and 0.55 s in frame 6. The second cycle begins in frame 10, so A
  // and B return three frames later, in frame 13. Late lies past the end and fires there, after
  // End; Early lies before the start and fires there, before Start.
  Frames(14);
  // The loop ends in frame 10: its end events, then the new cycle's start events.
  const std::vector<std::string> expected = {"Early@1", "Start@1",  "A@3",      "B@3",  "Mid@6", "End@10",
                                             "Late@10", "Early@10", "Start@10", "A@13", "B@13"};
  EXPECT_EQ(log, expected);
}

// A clip without events, and clips whose events lie outside most windows, leave the frames
// where the clip ends and the transitions to later clips exactly as a clip that has events.
TEST_F(AnimatorTest, AClipWithoutEventsEndsAndHandsOverInTheSameFrames) {
  AnimatorController silentController;
  // Both controllers get the same clips and transitions; the event added below is the only
  // difference.
  for (AnimatorController* c : {&controller, &silentController}) {
    c->AddClip(AnimationClip("Dive", 0.3f));
    c->AddClip(AnimationClip("Float", 0.7f, true));
    c->AddTransition(AnimatorTransition::AtEnd("Dive", "Float"));
  }
  controller.AddClip(AnimationClip("Dive", 0.3f)).AddEvent(0.3f, "Dived");  // replaces the silent one
  Animator* heard = MakeAnimated("Heard");
  Animator* silent = MakeAnimated("Silent");
  silent->SetController(&silentController);
  int dived = 0;
  heard->BindEvent("Dived", [&] { ++dived; });
  for (int frame = 1; frame <= 25; ++frame) {
    Frames(1);
    ASSERT_EQ(heard->currentClipName(), silent->currentClipName()) << frame;
    // Exact equality is right here, because both animators must add the same floats in the same
    // order.
    ASSERT_EQ(heard->clipTime(), silent->clipTime()) << "the same float sums, frame " << frame;
  }
  EXPECT_EQ(dived, 1);
  EXPECT_EQ(heard->currentClipName(), "Float");
}

TEST_F(AnimatorTest, CatchAndRebornClipEndsCallTheirOwnHandlers) {
  // The bait: on FishCaught it rises and, at the clip's end, tells the bait controller.
  AnimatorController baitController;
  AnimationClip& caught = baitController.AddClip(AnimationClip("FishCaught", 1.0f));
  baitController.AddClip(AnimationClip("BaitIdle", 1, true));
  baitController.defaultClip = "BaitIdle";
  // The reference is used after another clip was added, so it relies on AddClip leaving references
  // to earlier clips valid.
  caught.AddPositionTrack().Key(0, {0, -2, 0}).Key(1, {0, 1, 0});
  caught.AddEvent(1.0f, "OnFishCaughtAnimationEnd");
  baitController.AddTransition(AnimatorTransition::OnTrigger("", "FishCaught", "FishCaught"));
  baitController.AddTransition(AnimatorTransition::AtEnd("FishCaught", "BaitIdle"));

  // The player: on GoHome it walks off and back; the end of the clip ends the reborn.
  AnimatorController playerController;
  playerController.AddClip(AnimationClip("PlayerIdle", 1, true));
  playerController.AddClip(AnimationClip("GoHome", 2.0f)).AddEvent(2.0f, "RebornAnimationEnded");
  playerController.AddTransition(AnimatorTransition::OnTrigger("", "GoHome", "GoHome"));
  playerController.AddTransition(AnimatorTransition::AtEnd("GoHome", "PlayerIdle"));

  GameObject* bait = engine.scene().CreateGameObject("Bait");
  auto* baitListener = bait->AddComponent<EndListener>();
  auto* baitAnimator = bait->AddComponent<Animator>(&baitController);
  // Binding a component and a method, rather than a lambda, is the form that a copied object can
  // direct to its own component.
  baitAnimator->BindEvent("OnFishCaughtAnimationEnd", baitListener, &EndListener::OnFishCaughtAnimationEnd);

  GameObject* player = engine.scene().CreateGameObject("Player");
  auto* playerListener = player->AddComponent<EndListener>();
  auto* playerAnimator = player->AddComponent<Animator>(&playerController);
  playerAnimator->BindEvent("RebornAnimationEnded", playerListener, &EndListener::RebornAnimationEnded);

  // One frame in the default clips first, so the triggers below interrupt a running clip.
  Frames(1);
  baitAnimator->ResetTrigger("FishCaught");
  baitAnimator->SetTrigger("FishCaught");
  playerAnimator->ResetTrigger("GoHome");
  playerAnimator->SetTrigger("GoHome");

  // The trigger is taken in the first of these frames, so the clip stands at 0.9 s after the
  // ninth.
  Frames(9);
  EXPECT_EQ(baitListener->catchEnds, 0) << "0.9 s into a 1 s clip";
  Frames(1);
  EXPECT_EQ(baitListener->catchEnds, 1);
  // The end frame still poses the last key, even though BaitIdle takes over.
  EXPECT_NEAR(bait->transform().localPosition().y, 1.0f, 1e-4f);
  EXPECT_EQ(playerListener->rebornEnds, 0);

  // The player started in the same frame with a clip twice as long, so its end comes ten frames
  // after the bait's.
  Frames(10);
  EXPECT_EQ(playerListener->rebornEnds, 1);
  Frames(20);
  EXPECT_EQ(baitListener->catchEnds, 1) << "each end fires once per play";
  EXPECT_EQ(playerListener->rebornEnds, 1);
  // Each listener has both methods, so a handler bound to the wrong object would show up in these
  // two counts.
  EXPECT_EQ(baitListener->rebornEnds, 0);
  EXPECT_EQ(playerListener->catchEnds, 0);
  EXPECT_EQ(baitAnimator->currentClipName(), "BaitIdle");
}

// The bait's end handler puts the bait back where it started; neither the clip's last pose
// nor the idle clip that follows may move it again.
struct BaitReset : ComponentOf<BaitReset> {
  Vector3 initialPosition{0, -2, 0};
  // Writes the position directly, so it lasts only if the clip's last pose was written before the
  // event fires.
  void OnFishCaughtAnimationEnd() { transform().SetLocalPosition(initialPosition); }
};

TEST_F(AnimatorTest, EndHandlerHasTheLastWordOverTheClipsPose) {
  AnimationClip& caught = controller.AddClip(AnimationClip("FishCaught", 0.5f));
  caught.AddPositionTrack().Key(0, {0, -2, 0}).Key(0.5f, {0, 1, 0});
  caught.AddEvent(0.5f, "OnFishCaughtAnimationEnd");
  // BaitIdle has no tracks, so it leaves the position alone once it takes over.
  controller.AddClip(AnimationClip("BaitIdle", 1, true));
  controller.defaultClip = "BaitIdle";
  controller.AddTransition(AnimatorTransition::OnTrigger("", "FishCaught", "FishCaught"));
  controller.AddTransition(AnimatorTransition::AtEnd("FishCaught", "BaitIdle"));
  Animator* animator = MakeAnimated("Bait");
  auto* bait = animator->gameObject().AddComponent<BaitReset>();
  animator->BindEvent("OnFishCaughtAnimationEnd", bait, &BaitReset::OnFishCaughtAnimationEnd);

  animator->SetTrigger("FishCaught");
  Frames(4);
  // Four of five frames: -2 + 3 * 0.8 = 0.4.
  EXPECT_NEAR(bait->transform().localPosition().y, 0.4f, 1e-4f);
  Frames(1);
  // In this frame the clip would leave y at 1. Finding -2 shows that the handler ran after the
  // pose.
  EXPECT_EQ(bait->transform().localPosition(), bait->initialPosition);
  Frames(3);
  EXPECT_EQ(animator->currentClipName(), "BaitIdle");
  EXPECT_EQ(bait->transform().localPosition(), bait->initialPosition);
}

TEST_F(AnimatorTest, CopiedObjectCallsItsOwnHandler) {
  controller.AddClip(AnimationClip("Idle", 1, true));
  controller.AddClip(AnimationClip("FishCaught", 0.2f)).AddEvent(0.2f, "End");
  controller.AddTransition(AnimatorTransition::OnTrigger("", "FishCaught", "FishCaught"));
  GameObject* original = engine.scene().CreateGameObject("Bait");
  auto* originalListener = original->AddComponent<EndListener>();
  // Bound on the original only; the copy has to take the binding over and call its own listener.
  original->AddComponent<Animator>(&controller)
      ->BindEvent("End", originalListener, &EndListener::OnFishCaughtAnimationEnd);

  GameObject* copy = engine.scene().Instantiate(*original);
  // Only the copy gets the trigger, so a binding that still pointed at the original would raise
  // the wrong count.
  copy->GetComponent<Animator>()->SetTrigger("FishCaught");
  Frames(4);

  EXPECT_EQ(copy->GetComponent<EndListener>()->catchEnds, 1);
  EXPECT_EQ(originalListener->catchEnds, 0);
}

// The integer set before the trigger, and the clip that must be playing one frame later.
struct PositionCase {
  int fishPosition;
  const char* clip;
};

class AnimatorIntTest : public AnimatorTest, public testing::WithParamInterface<PositionCase> {};

TEST_P(AnimatorIntTest, TriggerAndIntegerPickThePullClip) {
  controller.AddClip(AnimationClip("Struggle", 1, true));
  const char* pulls[] = {"Pull0", "Pull1", "Pull2"};
  for (int i = 0; i < 3; ++i) {
    controller.AddClip(AnimationClip(pulls[i], 0.4f));
    // Three transitions share one trigger and differ in the integer they ask for, so both
    // conditions must hold.
    controller.AddTransition(AnimatorTransition::OnTrigger("", "PullRod", pulls[i]).AndIntEquals("FishPosition", i));
    controller.AddTransition(AnimatorTransition::AtEnd(pulls[i], "Struggle"));
  }
  Animator* animator = MakeAnimated();
  Frames(1);
  animator->SetInteger("FishPosition", GetParam().fishPosition);
  animator->SetTrigger("PullRod");
  Frames(1);
  EXPECT_EQ(animator->currentClipName(), GetParam().clip);
  // The transition uses up its trigger but leaves the integer as it was.
  EXPECT_EQ(animator->GetInteger("FishPosition"), GetParam().fishPosition);
}

// No transition asks for 3, so the trigger finds no match and Struggle plays on.
INSTANTIATE_TEST_SUITE_P(Animator, AnimatorIntTest,
                         testing::Values(PositionCase{0, "Pull0"}, PositionCase{1, "Pull1"}, PositionCase{2, "Pull2"},
                                         PositionCase{3, "Struggle"}));

TEST_F(AnimatorTest, IntegerTransitionEntersOnceAndDoesNotRestartEveryFrame) {
  controller.AddClip(AnimationClip("Calm", 1, true));
  controller.AddClip(AnimationClip("Storm", 1, true));
  controller.AddTransition(AnimatorTransition::OnInt("", "Weather", 1, "Storm"));
  controller.AddTransition(AnimatorTransition::OnInt("", "Weather", 0, "Calm"));
  Animator* animator = MakeAnimated();

  Frames(2);
  EXPECT_EQ(animator->currentClipName(), "Calm");
  animator->SetInteger("Weather", 1);
  Frames(4);
  EXPECT_EQ(animator->currentClipName(), "Storm");
  // The integer stays 1 in all four frames. Entered in the first, the clip stands at 0.4 s;
  // entering it again in each frame would leave it at 0.1 s.
  EXPECT_NEAR(animator->clipTime(), 0.4f, 1e-4f);
  animator->SetInteger("Weather", 0);
  Frames(1);
  EXPECT_EQ(animator->currentClipName(), "Calm");
}

TEST_F(AnimatorTest, HandlerThatSwitchesTheObjectOffEndsTheAdvance) {
  AnimationClip& clip = controller.AddClip(AnimationClip("Effect", 1.0f));
  clip.AddEvent(0.1f, "Hide").AddEvent(0.2f, "Later");
  Animator* animator = MakeAnimated();
  int later = 0;
  animator->BindEvent("Hide", [&] { animator->gameObject().SetActive(false); });
  animator->BindEvent("Later", [&] { ++later; });

  // One frame of 0.5 s passes both events. The first handler switches the object off, and the
  // second event must then be dropped although its time was passed too.
  engine.Frame(0.5);
  EXPECT_FALSE(animator->gameObject().activeSelf());
  EXPECT_EQ(later, 0);

  // Back on, it starts its default clip afresh and plays both events again.
  animator->UnbindEvent("Hide");
  animator->BindEvent("Hide", [] {});
  animator->gameObject().SetActive(true);
  engine.Frame(0.5);
  EXPECT_EQ(later, 1);
}

TEST_F(AnimatorTest, SwitchingOffClearsTriggersAndRestartsTheDefaultClip) {
  controller.AddClip(AnimationClip("Idle", 1, true));
  controller.AddClip(AnimationClip("Cheer", 1, true));
  controller.AddTransition(AnimatorTransition::OnTrigger("Idle", "Cheer", "Cheer"));
  Animator* animator = MakeAnimated();
  // Played directly, so that being back in Idle later can only come from switching off and on.
  animator->Play("Cheer");
  animator->SetInteger("Level", 4);
  Frames(1);
  // Cheer does not listen for its own trigger, but Idle does. If the trigger survived the switch,
  // the restarted Idle would go straight to Cheer.
  animator->SetTrigger("Cheer");
  animator->gameObject().SetActive(false);
  animator->gameObject().SetActive(true);
  Frames(1);
  EXPECT_EQ(animator->currentClipName(), "Idle");
  EXPECT_FALSE(animator->IsTriggerSet("Cheer"));
  // Integers survive the switch; triggers do not.
  EXPECT_EQ(animator->GetInteger("Level"), 4);
}

TEST_F(AnimatorTest, SpriteFramesAndColourReachTheRendererOfTheTrackPath) {
  engine::Sprite open("open", "a.svg", {64, 64});
  engine::Sprite shut("shut", "b.svg", {64, 64});
  AnimationClip& blink = controller.AddClip(AnimationClip("Blink", 0.4f, true));
  // Paths run from the animator's object down by name. The objects do not exist yet, so they can
  // only be looked up later, when the clip plays.
  blink.AddSpriteTrack("Head/Eyes").Key(0, &open).Key(0.2f, &shut);
  blink.AddColorTrack("Head/Eyes").Key(0, engine::Color::White()).Key(0.4f, engine::Color::White().WithAlpha(0));
  blink.AddRotationTrack("Head").Key(0, 0).Key(0.4f, 40);

  Animator* animator = MakeAnimated("Alpaca");
  GameObject* head = engine.scene().CreateGameObject("Head", &animator->transform());
  GameObject* eyes = engine.scene().CreateGameObject("Eyes", &head->transform());
  auto* renderer = eyes->AddComponent<engine::SpriteRenderer>();

  Frames(1);
  EXPECT_EQ(renderer->sprite, &open);
  // A quarter of the clip has passed, 0.1 / 0.4: alpha has gone from 1 to 0.75 and the head has
  // turned 10 of 40 degrees.
  EXPECT_NEAR(renderer->color.a, 0.75f, 1e-4f);
  EXPECT_NEAR(head->transform().localRotation(), 10, 1e-3f);
  Frames(2);
  // At 0.3 s the second sprite key, at 0.2 s, has passed. Sprites switch at their key, while the
  // colour goes on blending.
  EXPECT_EQ(renderer->sprite, &shut);
  EXPECT_NEAR(renderer->color.a, 0.25f, 1e-4f);
}

TEST(AnimationClipTest, SamplingHoldsOutsideKeysAndBlendsBetween) {
  engine::AnimationTrack<Vector3> track;
  // In time order the keys are 0.5, 1 and 2. A time of 0.75 lies halfway between the first two and
  // gives x = 1; 1.5 lies halfway between the last two and gives y = 2.
  track.Key(1, {2, 0, 0}).Key(0.5f, {0, 0, 0}).Key(2, {2, 4, 0});  // out of order on purpose
  EXPECT_EQ(AnimationClip::Sample(track, 0), Vector3(0, 0, 0));
  EXPECT_EQ(AnimationClip::Sample(track, 0.75f), Vector3(1, 0, 0));
  EXPECT_EQ(AnimationClip::Sample(track, 1.5f), Vector3(2, 2, 0));
  EXPECT_EQ(AnimationClip::Sample(track, 5), Vector3(2, 4, 0));

  engine::AnimationTrack<float> longer;  // enough keys to be bisected rather than walked
  // Twelve keys at 0 to 11 with twice the time as value, so a sample inside the range is twice its
  // time and one beyond it holds 0 or 22. These values are exact in floats, which is why no
  // tolerance is needed.
  for (int i = 0; i < 12; ++i) longer.Key(static_cast<float>(i), static_cast<float>(2 * i));
  EXPECT_EQ(AnimationClip::Sample(longer, -1), 0);
  EXPECT_EQ(AnimationClip::Sample(longer, 2.5f), 5);
  EXPECT_EQ(AnimationClip::Sample(longer, 9), 18);
  EXPECT_EQ(AnimationClip::Sample(longer, 10.25f), 20.5f);
  EXPECT_EQ(AnimationClip::Sample(longer, 40), 22);
}

// Timeless means that no time could sample another value: an animator then skips the time.
TEST(AnimationClipTest, APoseIsTimelessOnlyWhenEveryTrackBlendsToItsOneValue) {
  const float inf = std::numeric_limits<float>::infinity();
  const engine::Sprite frame;
  const std::vector<std::pair<const char*, std::function<void(AnimationClip&)>>> cases = {
      {"no tracks", [](AnimationClip&) {}},
      {"equal keys",
       [](AnimationClip& c) {
         c.AddPositionTrack().Key(0, {1, 2, 0}).Key(1, {1, 2, 0});
       }},
      {"one sprite", [&frame](AnimationClip& c) { c.AddSpriteTrack().Key(0, &frame).Key(1, &frame); }},
  };
  const std::vector<std::pair<const char*, std::function<void(AnimationClip&)>>> timed = {
      {"a key apart", [](AnimationClip& c) { c.AddRotationTrack().Key(0, 0).Key(0.5f, 0).Key(1, 3); }},
      {"a later track moves",
       [](AnimationClip& c) {
         // The first track holds a single key and does not change, so the answer must come from
         // looking at the second track too.
         c.AddScaleTrack().Key(0, {1, 1, 1});
         c.AddColorTrack().Key(0, engine::Color{1, 1, 1, 1}).Key(1, engine::Color{1, 1, 1, 0});
       }},
      {"sprites change", [&frame](AnimationClip& c) { c.AddSpriteTrack().Key(0, &frame).Key(1, nullptr); }},
      // -0 blends to +0, and infinities to NaN, between keys of their own value.
      {"negative zero", [](AnimationClip& c) { c.AddRotationTrack().Key(0, -0.0f).Key(1, -0.0f); }},
      {"zeros of both signs", [](AnimationClip& c) { c.AddRotationTrack().Key(0, 0.0f).Key(1, -0.0f); }},
      {"infinite",
       [inf](AnimationClip& c) {
         c.AddPositionTrack().Key(0, {inf, 0, 0}).Key(1, {inf, 0, 0});
       }},
  };
  for (bool timeless : {true, false}) {
    // The names go into the failure message; the lists hold builders, so each case works on a new
    // clip.
    for (const auto& [name, build] : timeless ? cases : timed) {
      AnimationClip clip("Clip", 1, true);
      build(clip);
      EXPECT_EQ(clip.PoseIsTimeless(), timeless) << name;
    }
  }
}

TEST_F(AnimatorTest, UnscaledAnimatorPlaysWhileTheGameIsPaused) {
  controller.AddClip(AnimationClip("Menu", 1.0f));
  Animator* scaled = MakeAnimated("Scaled");
  Animator* unscaled = MakeAnimated("Unscaled");
  // Both animators share one controller, so the choice of clock belongs to the animator and not to
  // the clip.
  unscaled->SetUseUnscaledTime(true);
  engine::Time::SetTimeScale(0);
  Frames(3);
  // Restored before the checks, because the time scale is global and later tests count on 1.
  engine::Time::SetTimeScale(1);
  EXPECT_NEAR(scaled->clipTime(), 0, 1e-6f);
  EXPECT_NEAR(unscaled->clipTime(), 0.3f, 1e-4f);
}

}  // namespace

// "Hop" lifts Body and turns Tail; at its end "Rest" takes over and poses Body alone, so
// Tail keeps the hop's last pose. Culled or not, a drawn frame shows the same.
TEST_F(AnimatorTest, CulledPosesWaitForADrawnFrameAndShowWhatEveryFrameWouldHave) {
  AnimationClip& hop = controller.AddClip(AnimationClip("Hop", 0.35f));
  hop.AddPositionTrack("Body").Key(0, {0, 0, 0}).Key(0.35f, {0, 2, 0});
  hop.AddRotationTrack("Tail").Key(0, 0.0f).Key(0.35f, 30.0f);
  AnimationClip& rest = controller.AddClip(AnimationClip("Rest", 1, true));
  rest.AddPositionTrack("Body").Key(0, {0, 1, 0}).Key(1, {0, 1.5f, 0});
  controller.defaultClip = "Hop";
  controller.AddTransition(AnimatorTransition::AtEnd("Hop", "Rest"));
  // Both animators get children of the same names, so one clip poses two separate sets of objects.
  auto make = [this](const std::string& name, Animator::CullingMode mode) {
    Animator* animator = MakeAnimated(name);
    animator->SetCullingMode(mode);
    for (const char* part : {"Body", "Tail"}) engine.scene().CreateGameObject(part, &animator->transform());
    return animator;
  };
  Animator* always = make("Always", Animator::CullingMode::AlwaysAnimate);
  Animator* culled = make("Culled", Animator::CullingMode::CullUpdateTransforms);
  auto part = [](Animator* a, const char* name) { return a->transform().Find(name); };

  // From here the frames run without drawing, which is when a culled animator puts off its poses.
  engine.SetDrawing(false);
  Frames(2);
  EXPECT_NE(part(always, "Body")->localPosition(), Vector3{}) << "posed as it plays";
  EXPECT_EQ(part(culled, "Body")->localPosition(), Vector3{}) << "not posed while nothing is drawn";
  // Seven frames in all: the 0.35 s hop ends in the fourth, and the rest goes to Rest.
  Frames(5);  // past the hop's end, into Rest
  EXPECT_EQ(culled->currentClipName(), "Rest") << "the clips and transitions run as always";

  engine.SetDrawing(true);
  Frames(1);
  for (const char* name : {"Body", "Tail"}) {
    // Exact equality: the late pose must come from the same clip time as the one written in each
    // frame.
    EXPECT_EQ(part(culled, name)->localPosition(), part(always, name)->localPosition()) << name;
    EXPECT_EQ(part(culled, name)->localRotation(), part(always, name)->localRotation()) << name;
  }
  // Rest has no track for Tail. Posing only the current clip in the drawn frame would leave Tail
  // at 0.
  EXPECT_FLOAT_EQ(part(culled, "Tail")->localRotation(), 30) << "the hop's last pose stays where Rest is silent";
}

// Culled, Idle poses, Wave takes over, and Idle comes back before anything is drawn: the
// drawn frame replays Wave's last pose and then Idle's, so Idle, the clip that posed last,
// has the last word on the object they share.
TEST_F(AnimatorTest, CulledPosesReplayInTheOrderTheClipsLastPosed) {
  AnimationClip& idle = controller.AddClip(AnimationClip("Idle", 1, true));
  idle.AddPositionTrack().Key(0, {0, 1, 0}).Key(1, {0, 2, 0});
  AnimationClip& wave = controller.AddClip(AnimationClip("Wave", 0.2f));
  // Wave uses x where Idle uses y and is the only one to turn the object, so the result shows
  // which clip wrote what.
  wave.AddPositionTrack().Key(0, {5, 0, 0}).Key(0.2f, {6, 0, 0});
  wave.AddRotationTrack().Key(0, 10.0f).Key(0.2f, 20.0f);
  controller.AddTransition(AnimatorTransition::OnTrigger("Idle", "Wave", "Wave"));
  controller.AddTransition(AnimatorTransition::AtEnd("Wave", "Idle"));
  Animator* always = MakeAnimated("Always");
  Animator* culled = MakeAnimated("Culled");
  culled->SetCullingMode(Animator::CullingMode::CullUpdateTransforms);

  engine.SetDrawing(false);
  Frames(3);
  for (Animator* a : {always, culled}) a->SetTrigger("Wave");
  Frames(1);
  ASSERT_EQ(culled->currentClipName(), "Wave");
  // Wave lasts two frames, one of them already played, so Idle is back and has posed again by the
  // end of these.
  Frames(4);
  ASSERT_EQ(culled->currentClipName(), "Idle");
  engine.SetDrawing(true);
  Frames(1);
  EXPECT_EQ(culled->transform().localPosition(), always->transform().localPosition());
  EXPECT_EQ(culled->transform().localPosition().x, 0) << "Idle's pose, not Wave's";
  EXPECT_FLOAT_EQ(culled->transform().localRotation(), 20) << "Wave's last turn stays where Idle is silent";
}

// The objects a clip poses are found by name once; a rename, a new parent or a new sibling
// of the same name in front finds them again.
TEST_F(AnimatorTest, APosedObjectIsFoundAgainWhenTheTreeChanges) {
  AnimationClip& idle = controller.AddClip(AnimationClip("Idle", 1, true));
  // Both keys are equal, so a posed object reads x = 1 whatever the time, and any other value
  // means it was not posed.
  idle.AddPositionTrack("Arm/Hand").Key(0, {1, 0, 0}).Key(1, {1, 0, 0});
  Animator* animator = MakeAnimated();
  engine::Transform* arm = &engine.scene().CreateGameObject("Arm", &animator->transform())->transform();
  engine::Transform* hand = &engine.scene().CreateGameObject("Hand", arm)->transform();
  Frames(1);
  EXPECT_EQ(hand->localPosition().x, 1);

  // The name no longer fits the path, so the object found before must be given up for the new
  // Hand.
  hand->gameObject().SetName("Paw");
  engine::Transform* second = &engine.scene().CreateGameObject("Hand", arm)->transform();
  Frames(1);
  EXPECT_EQ(second->localPosition().x, 1) << "the new Hand";

  hand->gameObject().SetName("Hand");
  // Both are set back to 0, so that a 1 after the frame can only come from that frame's pose.
  hand->SetLocalPosition({});
  second->SetLocalPosition({});
  Frames(1);
  EXPECT_EQ(hand->localPosition().x, 1) << "two of one name: the first sibling";
  EXPECT_EQ(second->localPosition().x, 0);
  // Neither name nor parent changes here, only the order, and that alone must cause a new search.
  second->SetAsFirstSibling();
  hand->SetLocalPosition({});
  Frames(1);
  EXPECT_EQ(second->localPosition().x, 1) << "now the first";
  EXPECT_EQ(hand->localPosition().x, 0);

  // This Arm is at the root and not below the animator, so a Hand under it is out of reach of the
  // path.
  engine::Transform* other = &engine.scene().CreateGameObject("Arm")->transform();
  second->SetParent(other, false);
  hand->SetLocalPosition({});
  Frames(1);
  EXPECT_EQ(hand->localPosition().x, 1) << "moved away, the other one is found";
}
