/*
 * Checks that a culled animator which parks, leaving the late updates while it idles, ends up
 * exactly where an animator that plays every frame does. The fixture makes such pairs on one
 * controller and runs both through the same frames. Reading the clip time makes a parked animator
 * replay the frames it missed, so the tests choose with care when they read. They cover catching
 * up over odd frame times, waking by parameters, events and settings, and removal while parked.
 * The time scale is global, so tests that change it set it back to 1.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/frame/Engine.h"
#include "engine/render/Animator.h"
#include "engine/runtime/Time.h"
#include "engine/scene/LateUpdateParking.h"

// A culled animator idling in a silent loop leaves the late updates; each one here has a twin
// that plays every frame (the same controller, posed as it plays, so never parked), and the
// two must agree on clips, clip times to the bit and poses.
namespace {

using engine::AnimationClip;
using engine::Animator;
using engine::AnimatorController;
using engine::AnimatorTransition;
using engine::ComponentOf;
using engine::Engine;
using engine::GameObject;

constexpr double FRAME = 1.0 / 60;
// At 60 frames a second the idle loop takes 96 frames, which the frame numbers in the tests below
// rely on.
constexpr float IDLE_SECONDS = 1.6f;

// Comparing bits is stricter than comparing floats: 0 and -0 are equal as floats but differ here,
// and a rounding difference in the last place fails too.
std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// Idle (a silent loop that moves its object, or holds it still as a follower's does) and
// Cheer (a hop back to Idle).
void BuildCheer(AnimatorController& c, bool stillIdle = false) {
  AnimationClip& idle = c.AddClip(AnimationClip("Idle", IDLE_SECONDS, true));
  if (stillIdle) {
    // Two equal keys give the same pose at any time, so this idle clip never moves its object.
    idle.AddPositionTrack().Key(0, {0, 1, 0}).Key(IDLE_SECONDS, {0, 1, 0});
  } else {
    // The last key equals the first, so the loop closes without a jump.
    idle.AddPositionTrack().Key(0, {0, 0, 0}).Key(0.7f, {0, 1, 0}).Key(IDLE_SECONDS, {0, 0, 0});
  }
  AnimationClip& cheer = c.AddClip(AnimationClip("Cheer", 0.36f));
  // Cheer moves along x, where Idle stays at 0, so a pose shows which of the two clips set it.
  cheer.AddPositionTrack().Key(0, {1, 0, 0}).Key(0.36f, {2, 0, 0});
  c.defaultClip = "Idle";
  c.AddTransition(AnimatorTransition::OnTrigger("", "Cheer", "Cheer"));
  c.AddTransition(AnimatorTransition::AtEnd("Cheer", "Idle"));
}

class AnimatorParkingTest : public testing::Test {
 protected:
  Engine engine;
  AnimatorController controller;

  AnimatorParkingTest() {
    BuildCheer(controller);
    // An animator parks only on a built controller, so without this the tests that expect parking
    // would fail. It comes after the clips and transitions because a built controller refuses
    // more.
    controller.MarkBuilt();
  }
  // Creation order matters to some tests: an object made earlier takes its turn earlier in the
  // update order. A null controller means the shared one of the fixture.
  Animator* Make(const std::string& name, Animator::CullingMode mode, const AnimatorController* with = nullptr) {
    auto* animator = engine.scene().CreateGameObject(name)->AddComponent<Animator>(with != nullptr ? with
                                                                                                   : &controller);
    animator->SetCullingMode(mode);
    return animator;
  }
  Animator* Culled(const std::string& name = "Culled") {
    return Make(name, Animator::CullingMode::CullUpdateTransforms);
  }
  // The reference to compare with: posed as it plays, it is never parked and so has nothing to
  // replay.
  Animator* Twin(const std::string& name = "Twin") { return Make(name, Animator::CullingMode::AlwaysAnimate); }
  void Frames(int count, double seconds = FRAME) {
    for (int i = 0; i < count; ++i) engine.Frame(seconds);
  }
  // Reading the clip time of a parked animator makes it catch up. A test that called this in every
  // frame would replay single frames only and miss faults in longer replays.
  static void ExpectSame(const Animator& culled, const Animator& twin, const std::string& where) {
    EXPECT_EQ(culled.currentClipName(), twin.currentClipName()) << where;
    EXPECT_EQ(Bits(culled.clipTime()), Bits(twin.clipTime()))
        << where << ": " << culled.clipTime() << " vs " << twin.clipTime();
  }
};

// One run of frames, with the clock settings under which it is played. The frame list is made by a
// function, so it is built when the case runs.
struct FrameTimesCase {
  const char* name;
  std::function<std::vector<double>()> frames;
  float speed;
  bool unscaled;
  float timeScale;
};

// The fixed seed makes a run repeatable with the same standard library. A zeroShare of 0.2 makes
// about a fifth of the frames zero seconds long; at 0 the share test cannot hold, so each frame
// gets a drawn length.
std::vector<double> Random(int count, double longest, unsigned seed, double zeroShare = 0) {
  std::mt19937 generator(seed);
  std::uniform_real_distribution<double> seconds(0, longest);
  std::uniform_real_distribution<double> share(0, 1);
  std::vector<double> frames;
  for (int i = 0; i < count; ++i) frames.push_back(share(generator) < zeroShare ? 0 : seconds(generator));
  return frames;
}

class AnimatorCatchUpTest : public AnimatorParkingTest, public testing::WithParamInterface<FrameTimesCase> {};

// Parked for the whole run and read once at its end, the animator replays every frame at once.
TEST_P(AnimatorCatchUpTest, ReplayedFramesEndWhereEveryFrameWouldToTheBit) {
  const FrameTimesCase& c = GetParam();
  Animator* culled = Culled();
  Animator* twin = Twin();
  for (Animator* a : {culled, twin}) {
    a->SetSpeed(c.speed);
    a->SetUseUnscaledTime(c.unscaled);
  }
  engine.SetDrawing(false);
  Frames(1);  // it parks in its first frame
  // A failure here returns before the global time scale is touched.
  ASSERT_TRUE(culled->parked());
  engine::Time::SetTimeScale(c.timeScale);
  for (double seconds : c.frames()) engine.Frame(seconds);
  // Set back before the results are read, so the replay must use the scale each frame had when it
  // ran and not the present one.
  engine::Time::SetTimeScale(1);
  // Checked before the first read, so the clip time below really comes from a replay of the whole
  // run.
  EXPECT_TRUE(culled->parked()) << "nothing woke it";
  ExpectSame(*culled, *twin, "after the run");

  // Posing waits while nothing is drawn, so it takes a drawn frame before the two positions can be
  // compared.
  engine.SetDrawing(true);
  Frames(1);
  EXPECT_EQ(culled->transform().localPosition(), twin->transform().localPosition()) << "the drawn pose";
  EXPECT_TRUE(culled->parked()) << "drawing reads it without waking it";
}

// The first case overruns the record of frames three times and stops 7 frames into the next.
// Single frames of 40 s pass the end of the 1.6 s loop 25 times, and 1e4 s thousands of times. The
// 96 equal steps add up to about one loop, where float rounding decides on which side of the end
// they land. The last case has a time scale of 0, so the animators move only because they use
// unscaled time.
const FrameTimesCase CATCH_UP_CASES[] = {
    {"SteadyFramesPastTheRecord",
     [] { return std::vector<double>(3 * engine::LateUpdateParking::RECORD_SIZE + 7, FRAME); }, 1, false, 1},
    {"RandomFramesWithZeros", [] { return Random(700, 0.05, 1, 0.2); }, 1, false, 1},
    {"LongerThanTheClip", [] { return Random(300, 3 * IDLE_SECONDS, 2); }, 1, false, 1},
    {"MoreThanSixteenEndsInAFrame", [] { return std::vector<double>{0.01, 40, 0.3, 27.2, 1e4, FRAME}; }, 1, false, 1},
    {"AHairShortOfTheEnd", [] { return std::vector<double>(96, IDLE_SECONDS / 96.0); }, 1, false, 1},
    {"Faster", [] { return Random(400, 0.05, 3); }, 1.37f, false, 1},
    {"StoppedOrBackwardsSpeed", [] { return Random(200, 0.05, 4); }, -0.5f, false, 1},
    {"ScaledGameTime", [] { return Random(400, 0.05, 5); }, 1, false, 0.37f},
    {"UnscaledWhileTheGameIsPaused", [] { return Random(400, 0.05, 6); }, 0.8f, true, 0},
};
INSTANTIATE_TEST_SUITE_P(Animator, AnimatorCatchUpTest, testing::ValuesIn(CATCH_UP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// In the frames listed, sets the Cheer trigger on its animators or, for a nudge, a parameter
// that no transition tests (it wakes them, and a frame replayed twice or not at all would
// show in the clip's time); from its Update or its LateUpdate, at its place in the update
// order among them.
struct Cheerer : ComponentOf<Cheerer> {
  std::vector<Animator*> animators;
  std::vector<std::pair<int, bool>> frames;  // frame, nudge
  bool late = false;
  void Act() {
    for (const auto& [frame, nudge] : frames) {
      // The list is searched in each frame, so its entries need no order.
      if (frame != engine::Time::frameCount()) continue;
      for (Animator* a : animators) {
        if (nudge) {
          // The frame number serves as the value because it differs at each nudge, so the
          // parameter really changes.
          a->SetInteger("Mood", frame);
        } else {
          // Clearing first means that a trigger still waiting from an earlier frame does not count
          // as a second one.
          a->ResetTrigger("Cheer");
          a->SetTrigger("Cheer");
        }
      }
    }
  }
  void Update() override {
    if (!late) Act();
  }
  void LateUpdate() override {
    if (late) Act();
  }
};

// Where the wake-up comes from in relation to the animator pair. A parked animator woken before
// its turn in the late updates must still play that frame, and one woken after its turn must not
// play it twice.
enum class Source { Update, EarlierLateUpdate, LaterLateUpdate, EventOfAnEarlierAnimator, EventOfALaterAnimator };

struct TriggerCase {
  const char* name;
  Source source;
  bool stillIdle = false;  // woken by a parameter, it owes its idle frames until they are read
};

class AnimatorWokenTest : public AnimatorParkingTest, public testing::WithParamInterface<TriggerCase> {
 protected:
  AnimatorWokenTest() {
    BuildCheer(still, true);
    // Only this controller is marked built here; the test gives the ticking one its clip first.
    still.MarkBuilt();
  }
  AnimatorController ticking;  // a metronome whose event sets the trigger
  AnimatorController still;
};

TEST_P(AnimatorWokenTest, WokenWhileParkedItPlaysEveryFrameOnceAndTransitionsWhenItWould) {
  const Source source = GetParam().source;
  // Cheer lasts 0.36 s, about 22 frames, so the triggers in frames 45 and 152 fall inside a
  // running Cheer and restart it. The nudges in frames 100 and 230 find the animators idling.
  const std::vector<std::pair<int, bool>> cheerFrames = {{40, false},  {45, false}, {100, true}, {150, false},
                                                         {152, false}, {230, true}, {300, false}};
  Cheerer* before = nullptr;
  Animator* metronomeBefore = nullptr;
  if (source == Source::Update || source == Source::EarlierLateUpdate) {
    // Made before the pair, so it acts before them in a frame.
    before = engine.scene().CreateGameObject("Before")->AddComponent<Cheerer>();
  }
  // Its events fall in frames 40, 72, 150 and 240: 40 frames of 1/60 s are 0.6666 s.
  ticking.AddClip(AnimationClip("Tick", 10, true))
      .AddEvent(0.66f, "Poke")
      .AddEvent(1.19f, "Nudge")
      .AddEvent(2.49f, "Poke")
      .AddEvent(3.99f, "Nudge");
  // The 320 frames of the run last about 5.3 s, less than the 10 s of this clip, so it does not
  // loop and each event falls once.
  ticking.MarkBuilt();
  if (source == Source::EventOfAnEarlierAnimator)
    metronomeBefore = Make("Metronome", Animator::CullingMode::AlwaysAnimate, &ticking);
  const AnimatorController* idling = GetParam().stillIdle ? &still : &controller;
  Animator* culled = Make("Culled", Animator::CullingMode::CullUpdateTransforms, idling);
  Animator* twin = Make("Twin", Animator::CullingMode::AlwaysAnimate, idling);
  Cheerer* after = nullptr;
  Animator* metronomeAfter = nullptr;
  // Made after the pair, so by the time it acts both have had their turn in that frame.
  if (source == Source::LaterLateUpdate) after = engine.scene().CreateGameObject("After")->AddComponent<Cheerer>();
  if (source == Source::EventOfALaterAnimator)
    metronomeAfter = Make("Metronome", Animator::CullingMode::AlwaysAnimate, &ticking);

  // At most one of the two exists, and neither does when a metronome is the source.
  for (Cheerer* cheerer : {before, after}) {
    if (cheerer == nullptr) continue;
    cheerer->animators = {culled, twin};
    cheerer->frames = cheerFrames;
    cheerer->late = source != Source::Update;
  }
  for (Animator* metronome : {metronomeBefore, metronomeAfter}) {
    if (metronome == nullptr) continue;
    metronome->BindEvent("Poke", [culled, twin] {
      for (Animator* a : {culled, twin}) a->SetTrigger("Cheer");
    });
    metronome->BindEvent("Nudge", [culled, twin] {
      // The value is a new one at each nudge, as in Cheerer, so the parameter changes.
      for (Animator* a : {culled, twin}) a->SetInteger("Mood", engine::Time::frameCount());
    });
  }

  engine.SetDrawing(false);
  int parkedFrames = 0;
  int cheers = 0;
  // Counting from 1 matches Time::frameCount, which is 1 in the first frame of a new engine.
  for (int frame = 1; frame <= 320; ++frame) {
    engine.Frame(FRAME);
    ASSERT_EQ(culled->currentClipName(), twin->currentClipName()) << "frame " << frame;
    if (culled->parked()) ++parkedFrames;
    // The clip time is read only while Cheer plays, because reading it during Idle would force a
    // replay in each frame. Under 0.02 s lies just the first frame of a Cheer, at 0.0167 s, so
    // each start counts once.
    if (culled->IsPlaying("Cheer") && culled->clipTime() < 0.02f) ++cheers;
    // Read now and then only, so that most catch-ups replay several frames.
    if (frame % 37 == 0 || frame == 74) ExpectSame(*culled, *twin, "frame " + std::to_string(frame));
  }
  ExpectSame(*culled, *twin, "at the end");
  // The cheers take roughly 70 of the 320 frames, which leaves ample room above 200 if the
  // animator parks again soon after each one.
  EXPECT_GT(parkedFrames, 200) << "it idled parked between the cheers";
  // The metronome sets the trigger twice, in frames 40 and 150, so 2 is the least that fits all
  // the sources.
  EXPECT_GE(cheers, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorWokenTest,
    testing::Values(TriggerCase{"FromAnUpdate", Source::Update},
                    TriggerCase{"FromAnEarlierLateUpdate", Source::EarlierLateUpdate},
                    TriggerCase{"FromALaterLateUpdate", Source::LaterLateUpdate},
                    TriggerCase{"FromAnEventOfAnEarlierAnimator", Source::EventOfAnEarlierAnimator},
                    TriggerCase{"FromAnEventOfALaterAnimator", Source::EventOfALaterAnimator},
                    TriggerCase{"StillFromAnUpdate", Source::Update, true},
                    TriggerCase{"StillFromAnEarlierLateUpdate", Source::EarlierLateUpdate, true},
                    TriggerCase{"StillFromALaterLateUpdate", Source::LaterLateUpdate, true},
                    TriggerCase{"StillFromAnEventOfAnEarlierAnimator", Source::EventOfAnEarlierAnimator, true},
                    TriggerCase{"StillFromAnEventOfALaterAnimator", Source::EventOfALaterAnimator, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The window draws every frame: a drawn frame poses the parked animator without waking it.
TEST_F(AnimatorParkingTest, DrawnEveryFrameItStaysParkedAndPosesAsEveryFrameWould) {
  Animator* culled = Culled();
  Animator* twin = Twin();
  for (int frame = 1; frame <= 400; ++frame) {
    // By now the pair has looped twice. Cheer then takes about 22 frames, up to frame 221.
    if (frame == 200) {
      for (Animator* a : {culled, twin}) a->SetTrigger("Cheer");
    }
    engine.Frame(FRAME);
    ASSERT_EQ(culled->transform().localPosition(), twin->transform().localPosition()) << "frame " << frame;
    // The gaps leave time to park at the start and, after the cheer, to return to Idle and park
    // again.
    if (frame > 2 && (frame < 200 || frame > 230)) {
      ASSERT_TRUE(culled->parked()) << "frame " << frame;
    }
  }
  ExpectSame(*culled, *twin, "at the end");
}

TEST_F(AnimatorParkingTest, AnEndTransitionThatWouldHoldKeepsItPlayingToTheEnd) {
  AnimatorController leaving;
  BuildCheer(leaving);
  leaving.AddClip(AnimationClip("Away", 1, true));
  // The end of Idle leads to Away only when Leave is true. Until it is set, the loop's end changes
  // nothing and Idle can be parked.
  leaving.AddTransition(AnimatorTransition::AtEnd("Idle", "Away").AndBool("Leave", true));
  leaving.MarkBuilt();
  Animator* culled = Make("Culled", Animator::CullingMode::CullUpdateTransforms, &leaving);
  Animator* twin = Make("Twin", Animator::CullingMode::AlwaysAnimate, &leaving);
  engine.SetDrawing(false);
  Frames(30);
  ASSERT_TRUE(culled->parked());
  // Setting the parameter must wake the animator, because the next loop end is now one that
  // matters.
  for (Animator* a : {culled, twin}) a->SetBool("Leave", true);
  for (int frame = 31; frame <= 200; ++frame) {
    engine.Frame(FRAME);
    ASSERT_EQ(culled->currentClipName(), twin->currentClipName()) << "frame " << frame;
    if (culled->IsPlaying("Idle")) {
      // Parking again would let the end pass in silence, and Away would start late or not at all.
      ASSERT_FALSE(culled->parked()) << "the loop's end leaves Idle, frame " << frame;
    }
  }
  EXPECT_EQ(culled->currentClipName(), "Away");
  ExpectSame(*culled, *twin, "in Away");
}

TEST_F(AnimatorParkingTest, SettingsChangedWhileParkedTakeEffectFromThatFrame) {
  AnimatorController other;
  other.AddClip(AnimationClip("Drift", 0.9f, true)).AddPositionTrack().Key(0, {0, 0, 0}).Key(0.9f, {3, 0, 0});
  other.MarkBuilt();
  Animator* culled = Culled();
  Animator* twin = Twin();
  engine.SetDrawing(false);
  // Each change is applied just before the frame of its number. Frames 90 and 91 are neighbours,
  // so the animator must have parked again within one frame. The time scale set in frame 91 has no
  // effect on the pair until frame 130, when it goes back to scaled time.
  const std::vector<std::pair<int, std::function<void(Animator&)>>> changes = {
      {50, [](Animator& a) { a.SetSpeed(2.7f); }},
      {90, [](Animator& a) { a.SetUseUnscaledTime(true); }},
      {91, [](Animator&) { engine::Time::SetTimeScale(0.25f); }},
      {130, [](Animator& a) { a.SetUseUnscaledTime(false); }},
      {170, [&other](Animator& a) { a.SetController(&other); }},
      {260, [](Animator& a) { a.Play("Drift", 0.5f); }},
  };
  std::size_t next = 0;
  for (int frame = 1; frame <= 400; ++frame) {
    if (next < changes.size() && changes[next].first == frame) {
      ASSERT_TRUE(culled->parked()) << "changed while parked, frame " << frame;
      // Both get the change before the frame runs. The entry that sets the time scale runs twice
      // with the same value, which does no harm.
      changes[next].second(*culled);
      changes[next].second(*twin);
      ++next;
    }
    engine.Frame(FRAME);
    ASSERT_EQ(culled->currentClipName(), twin->currentClipName()) << "frame " << frame;
    // Read between the changes only, so that each one finds frames still to replay.
    if (next > 0 && frame == changes[next - 1].first + 20) ExpectSame(*culled, *twin, "frame " + std::to_string(frame));
  }
  engine::Time::SetTimeScale(1);
  EXPECT_EQ(culled->currentClipName(), "Drift");
  ExpectSame(*culled, *twin, "at the end");
  engine.SetDrawing(true);
  Frames(1);
  EXPECT_EQ(culled->transform().localPosition(), twin->transform().localPosition());
}

// A parameter wakes an animator idling in a still clip without playing the frames it missed:
// whatever reads or changes its playback before a transition does away with them plays them
// first, as they were.
TEST_F(AnimatorParkingTest, FramesOwedAfterAParameterArePlayedBeforeTheyAreReadOrChanged) {
  AnimatorController still;
  BuildCheer(still, true);
  still.MarkBuilt();
  const std::vector<std::pair<const char*, std::function<void(Animator&)>>> cases = {
      {"read at once", [](Animator& a) { (void)a.clipTime(); }},
      {"sped up", [](Animator& a) { a.SetSpeed(2.7f); }},
      {"unscaled", [](Animator& a) { a.SetUseUnscaledTime(true); }},
      {"advanced", [](Animator& a) { a.Advance(0.45f); }},
      {"given another controller", [this](Animator& a) { a.SetController(&controller); }},
      {"played elsewhere in its clip", [](Animator& a) { a.Play("Idle", 0.3f); }},
      {"switched off and on",
       [](Animator& a) {
         a.gameObject().SetActive(false);
         a.gameObject().SetActive(true);
       }},
  };
  engine.SetDrawing(false);
  // At half speed a frame of 1/60 s advances the clip by 1/120 s. Owed frames replayed with the
  // wrong clock would land at twice the time.
  engine::Time::SetTimeScale(0.5f);  // so that scaled and unscaled frames differ
  for (const auto& [name, change] : cases) {
    SCOPED_TRACE(name);
    Animator* culled = Make("Culled", Animator::CullingMode::CullUpdateTransforms, &still);
    Animator* twin = Make("Twin", Animator::CullingMode::AlwaysAnimate, &still);
    Frames(83);  // 0.69 s into the clip
    ASSERT_TRUE(culled->parked());
    for (Animator* a : {culled, twin}) {
      // The parameter wakes the animator and leaves its frames owed. The change comes right after
      // it, before any frame could settle them.
      a->SetInteger("Mood", 1);
      change(*a);
    }
    ExpectSame(*culled, *twin, "in the frame of the change");
    // Further frames show that the change also holds from here on and that no owed frame is played
    // a second time.
    Frames(53);
    ExpectSame(*culled, *twin, "after it");
    // The pair goes before the next case, and the frame below lets the removal happen, so each
    // case runs with one pair.
    engine.scene().Destroy(&culled->gameObject());
    engine.scene().Destroy(&twin->gameObject());
    Frames(1);
  }
  engine::Time::SetTimeScale(1);
}

// Switched off, destroyed or copied while parked, nothing is left pointing at it: the passes
// that catch every parked animator up (each CATCH_UP_EVERY) run on, and ASan watches.
TEST_F(AnimatorParkingTest, SwitchedOffDestroyedOrCopiedWhileParkedLeavesNoParkedEntryBehind) {
  Animator* switched = Culled("Switched");
  Animator* destroyed = Culled("Destroyed");
  Animator* removed = Culled("Removed");
  Animator* twin = Twin();
  const engine::LateUpdateParking& parking = engine.scene().lateUpdateParking();
  engine.SetDrawing(false);
  Frames(10);
  // The twin is not culled, so three of the four are parked.
  ASSERT_EQ(parking.parkedCount(), 3u);

  Animator* copy = engine.scene().Instantiate(*switched);
  EXPECT_FALSE(copy->parked()) << "a copy starts afresh";
  EXPECT_EQ(copy->clipTime(), 0);
  // Three ways of leaving while parked: the object switched off, the object destroyed, and the
  // animator component destroyed by itself.
  switched->gameObject().SetActive(false);
  engine.scene().Destroy(&destroyed->gameObject());
  engine.scene().Destroy(removed);
  Frames(1);
  EXPECT_FALSE(switched->parked());
  EXPECT_EQ(parking.parkedCount(), 1u) << "the copy, parked in its first frame";

  // Longer than the interval between two catch-up passes, so at least one pass runs while the
  // removed animators are gone.
  const int pastACatchUp = static_cast<int>(engine::LateUpdateParking::CATCH_UP_EVERY) + 20;
  Frames(pastACatchUp);
  switched->gameObject().SetActive(true);
  // Switching off and on restarts the default clip. Doing it to the twin in the same frame gives
  // both the same starting point.
  twin->gameObject().SetActive(false);
  twin->gameObject().SetActive(true);
  Frames(pastACatchUp);
  ExpectSame(*switched, *twin, "both switched on again in the same frame");
  // The copy and the animator switched on again.
  EXPECT_EQ(parking.parkedCount(), 2u);
}

TEST_F(AnimatorParkingTest, TheSceneGoesWithAnimatorsStillParked) {
  // This scene has no engine to drive it, so the loop below runs its passes by hand, with the
  // removals last.
  auto scene = std::make_unique<engine::Scene>();
  for (int i = 0; i < 5; ++i) {
    scene->CreateGameObject("Culled")
        ->AddComponent<Animator>(&controller)
        ->SetCullingMode(Animator::CullingMode::CullUpdateTransforms);
  }
  for (int i = 0; i < 200; ++i) {
    scene->RunStarts();
    scene->RunUpdates();
    scene->RunLateUpdates();
    scene->FlushDestroyed();
  }
  EXPECT_EQ(scene->lateUpdateParking().parkedCount(), 5u);
  scene.reset();  // ASan: no parked entry outlives its animator
}

// Its animators park only once a controller is built; built, it takes nothing more, since a
// parked animator would not notice.
TEST_F(AnimatorParkingTest, OnlyABuiltControllerParksItsAnimatorsAndABuiltOneRefusesAdditions) {
  AnimatorController building;
  // MarkBuilt is left out on purpose, and 100 idle frames must then pass without parking.
  BuildCheer(building);
  Animator* culled = Make("Culled", Animator::CullingMode::CullUpdateTransforms, &building);
  engine.SetDrawing(false);
  Frames(100);
  EXPECT_FALSE(culled->parked());
  building.AddClip(AnimationClip("Away", 1, true));
  building.AddTransition(AnimatorTransition::AtEnd("Idle", "Away"));
  // 100 frames are more than the 96 of a loop, so the end of Idle comes up at least once and the
  // new transition must take it.
  Frames(100);
  EXPECT_EQ(culled->currentClipName(), "Away") << "what was added while it played is seen";

  EXPECT_THROW(controller.AddClip(AnimationClip("Late", 1)), std::logic_error);
  EXPECT_THROW(controller.AddTransition(AnimatorTransition::AtEnd("Idle", "Cheer")), std::logic_error);
  // The list is public, so a push_back gets past the check in AddTransition. ResolvedTransitions
  // has to notice the change by itself.
  controller.transitions.push_back(AnimatorTransition::AtEnd("Idle", "Cheer"));
  EXPECT_THROW(controller.ResolvedTransitions(), std::logic_error) << "changed in place";
}

}  // namespace
