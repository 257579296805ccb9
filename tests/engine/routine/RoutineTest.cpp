/*
 * Drives coroutine routines through simulated frames and checks when they resume, in what order,
 * and how they end. World builds an engine with one host component; a test starts routines on it,
 * advances frames of fixed length and compares what the routines logged with hand-worked frame
 * numbers. The routines write through raw pointers into the test's locals, and small guard objects
 * inside them report when a coroutine frame is destroyed. Frame numbers count from 0 before the
 * first frame, so a routine started at once and waiting one frame resumes in frame 1. The last
 * tests compare a random mix with a simple model and count allocations.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/frame/Engine.h"
#include "engine/runtime/AllocationCounter.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"

namespace {

using engine::ComponentOf;
using engine::Engine;
using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::RoutineHandle;
using engine::Time;
using engine::WaitForSeconds;
using engine::WaitForSecondsRealtime;

// The random test casts a number from 0 to 2 to this type, so a new kind would also need a wider
// draw there.
enum class Wait { Game, Real, Frame };

struct Host : ComponentOf<Host> {};

// Sets a flag when the coroutine frame goes away, whether the routine ended or was stopped.
struct Guard {
  bool* destroyed;
  ~Guard() { *destroyed = true; }
};

// Each wait is counted from the resume before it, not from the start, so lateness adds up: 0.25 s
// waits in frames of 1 s resume in frames 1 and 2, not both in frame 1. The vector must outlive
// the routine.
Routine WaitRepeatedly(Wait kind, double seconds, int repeats, std::vector<int>* frames) {
  for (int i = 0; i < repeats; ++i) {
    switch (kind) {
      case Wait::Game: co_await WaitForSeconds{seconds}; break;
      case Wait::Real: co_await WaitForSecondsRealtime{seconds}; break;
      case Wait::Frame: co_await NextFrame{}; break;
    }
    frames->push_back(Time::frameCount());
  }
}

// Has no end of its own; it goes on until something stops it. The name is taken by value because a
// coroutine keeps its parameters in its frame, where a reference to a temporary would dangle after
// the first wait.
Routine Ticker(std::string name, std::vector<std::string>* log, bool* destroyed = nullptr) {
  // Gives the guard a valid target when the caller passes no flag. It is declared before the
  // guard, so it is still alive when the guard's destructor writes to it.
  bool unused = false;
  Guard guard{destroyed != nullptr ? destroyed : &unused};
  for (;;) {
    co_await NextFrame{};
    log->push_back(name);
  }
}

// The members are initialised in the order of declaration: the object needs the engine's scene and
// the host needs the object, so the order must stay.
struct World {
  Engine engine;
  GameObject* object = engine.scene().CreateGameObject("Host");
  Host* host = object->AddComponent<Host>();

  void Frames(int n, double dt = 0.1) {
    for (int i = 0; i < n; ++i) engine.Frame(dt);
  }
};

struct TimingCase {
  const char* name;
  Wait kind;
  double seconds;
  double frameSeconds;
  float timeScale;
  int frames;
  std::vector<int> expected;  // frames in which the routine resumed
};

class RoutineTimingTest : public testing::TestWithParam<TimingCase> {};

TEST_P(RoutineTimingTest, ResumesInTheRightFrames) {
  const TimingCase& c = GetParam();
  World w;
  Time::SetTimeScale(c.timeScale);
  std::vector<int> resumed;
  // The first wait begins here, at frame 0 and after the time scale is set, so the expected frame
  // numbers count from this point.
  w.host->StartRoutine(WaitRepeatedly(c.kind, c.seconds, 2, &resumed));
  w.Frames(c.frames, c.frameSeconds);
  EXPECT_EQ(resumed, c.expected);
}

// At double speed a frame adds 0.2 s of game time: the 0.5 s wait ends at 0.6 in frame 3, the next
// is due at 1.1 and ends at 1.2 in frame 6. Repeated sums of 0.1 are inexact in floating point,
// yet the 0.3 s waits must end in frames 3 and 6, not one frame later.
const TimingCase TIMING_CASES[] = {
    {"GameSeconds", Wait::Game, 0.5, 0.1, 1, 20, {5, 10}},
    {"GameSecondsUnevenSum", Wait::Game, 0.3, 0.1, 1, 20, {3, 6}},
    {"GameSecondsDoubleSpeed", Wait::Game, 0.5, 0.1, 2, 20, {3, 6}},
    {"GameSecondsFrozenAtScaleZero", Wait::Game, 0.5, 0.1, 0, 20, {}},
    {"RealSecondsRunAtScaleZero", Wait::Real, 0.5, 0.1, 0, 20, {5, 10}},
    {"RealSecondsIgnoreScale", Wait::Real, 0.5, 0.1, 4, 20, {5, 10}},
    {"NextFrame", Wait::Frame, 0, 0.1, 1, 5, {1, 2}},
    {"NextFrameAtScaleZero", Wait::Frame, 0, 0.1, 0, 5, {1, 2}},
    {"ZeroSecondsStillWaitsAFrame", Wait::Game, 0, 0.1, 1, 5, {1, 2}},
    {"NegativeSecondsWaitAFrame", Wait::Real, -3, 0.1, 1, 5, {1, 2}},
    {"LongFramesResumeOncePerFrame", Wait::Game, 0.25, 1.0, 1, 5, {1, 2}},
};

INSTANTIATE_TEST_SUITE_P(Routine, RoutineTimingTest, testing::ValuesIn(TIMING_CASES),
                         [](const testing::TestParamInfo<TimingCase>& info) { return info.param.name; });

TEST(RoutineTest, StartRunsUpToTheFirstWaitAtOnce) {
  World w;
  std::vector<std::string> log;
  // The log comes in as a parameter, not a capture: parameters are copied into the coroutine
  // frame, while captures stay in the lambda object, which the routine might outlive.
  auto body = [](std::vector<std::string>* out) -> Routine {
    out->push_back("before");
    co_await NextFrame{};
    out->push_back("after");
  };
  RoutineHandle h = w.host->StartRoutine(body(&log));
  EXPECT_EQ(log, (std::vector<std::string>{"before"}));
  EXPECT_TRUE(w.host->IsRoutineRunning(h));
  w.Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"before", "after"}));
  // Running off the end of the body ends the routine in that same frame and frees its place in the
  // count.
  EXPECT_FALSE(w.host->IsRoutineRunning(h));
  EXPECT_EQ(w.engine.scene().routines().runningCount(), 0u);
}

TEST(RoutineTest, ResumeOrderIsStartOrderEvenWhenSlotsAreReused) {
  World w;
  Host* other = w.engine.scene().CreateGameObject("Other")->AddComponent<Host>();
  std::vector<std::string> log;
  w.host->StartRoutine(Ticker("r1", &log));
  RoutineHandle r2 = other->StartRoutine(Ticker("r2", &log));
  w.host->StartRoutine(Ticker("r3", &log));
  w.Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"r1", "r2", "r3"}));

  other->StopRoutine(r2);
  other->StartRoutine(Ticker("r4", &log));  // takes r2's slot
  log.clear();
  w.Frames(1);
  // A walk in slot order would give r1, r4, r3, as r4 sits where r2 was.
  EXPECT_EQ(log, (std::vector<std::string>{"r1", "r3", "r4"}));
}

// Three kinds of wait in one scene, started in an order that no deadline sorts them by:
// every frame resumes the due ones in start order, game time stops at a time scale of 0
// while real time and frames go on.
TEST(RoutineTest, MixedWaitsResumeInStartOrderInTheirFrames) {
  World w;
  std::vector<std::string> log;
  auto every = [](Wait kind, double seconds, std::string name, std::vector<std::string>* out) -> Routine {
    for (;;) {
      // The frame kind ignores the seconds and waits twice, which makes it log in every second
      // frame.
      if (kind == Wait::Frame) {
        co_await NextFrame{};
        co_await NextFrame{};
      } else if (kind == Wait::Real) {
        co_await WaitForSecondsRealtime{seconds};
      } else {
        co_await WaitForSeconds{seconds};
      }
      out->push_back(name + "@" + std::to_string(Time::frameCount()));
    }
  };
  w.host->StartRoutine(every(Wait::Real, 0.3, "real", &log));
  w.host->StartRoutine(every(Wait::Frame, 0, "frames", &log));
  w.host->StartRoutine(every(Wait::Game, 0.2, "game", &log));
  w.Frames(6);
  Time::SetTimeScale(0);
  w.Frames(6);
  Time::SetTimeScale(1);
  // In frame 6 three waits end together: real at 0.6 s, frames after two more frames, game at 0.6
  // s. They log in start order. From frame 7 on game time stands still, so game's next wait, due
  // at 0.8 s, never ends, while real goes on at 9 and 12.
  const std::vector<std::string> expected = {
      "frames@2", "game@2",   "real@3", "frames@4",  "game@4",  "real@6",    "frames@6",
      "game@6",   "frames@8", "real@9", "frames@10", "real@12", "frames@12",
  };
  EXPECT_EQ(log, expected);
}

// Frames in which no wait is over skip the walk: a routine started between frames, or one
// waiting less than the others after a resume, must still be resumed on time.
TEST(RoutineTest, AShortWaitAmongLongOnesIsNotSkipped) {
  World w;
  std::vector<int> slow;
  std::vector<int> quick;
  std::vector<int> late;
  w.host->StartRoutine(WaitRepeatedly(Wait::Game, 10, 1, &slow));
  w.host->StartRoutine(WaitRepeatedly(Wait::Real, 0.3, 2, &quick));
  w.Frames(4);
  // Begins at 0.4 s, after frame 4, and is due at 0.5 s, well before the slow routine's 10 s. A
  // stored earliest deadline must therefore move forward when a routine starts, or frame 5 would
  // be skipped.
  w.host->StartRoutine(WaitRepeatedly(Wait::Game, 0.1, 2, &late));
  w.Frames(4);
  EXPECT_EQ(quick, (std::vector<int>{3, 6}));
  EXPECT_EQ(late, (std::vector<int>{5, 6}));
  EXPECT_TRUE(slow.empty());
}

// A recorder of the order in which routines' frames go away; a destructor may also stop or
// start routines, which changes the lists being walked.
struct Farewell {
  std::function<void()> said;
  ~Farewell() {
    // Calling an empty std::function throws, and an exception leaving a destructor ends the
    // program, hence the test.
    if (said) said();
  }
};

Routine Waving(std::string name, std::vector<std::string>* log, std::function<void()> onEnd = {}) {
  // Built in place as a local of the coroutine, so it is destroyed with the frame. The captures
  // are copies, which keep the name and the callback within the object that uses them. A copied
  // Farewell would log its end twice.
  Farewell farewell{[log, name, onEnd] {
    log->push_back("end " + name);
    if (onEnd) onEnd();
  }};
  for (;;) {
    co_await NextFrame{};
    log->push_back(name);
  }
}

TEST(RoutineTest, SwitchingAnObjectOffStopsOnlyItsRoutinesInSlotOrder) {
  std::vector<std::string> log;  // outlives the scene, whose end ends the routines
  World w;
  Host* second = w.object->AddComponent<Host>();
  GameObject* other = w.engine.scene().CreateGameObject("Other");
  Host* neighbour = other->AddComponent<Host>();
  // Declared before a1 starts because a1's callback captures it by reference; the handle is filled
  // in later, before the callback can run.
  RoutineHandle a2;
  w.host->StartRoutine(Waving("a1", &log, [&] {
    second->StopRoutine(a2);  // ends a2 while a1's object is being switched off
    neighbour->StartRoutine(Waving("b3", &log));  // and starts one on the other object
  }));
  neighbour->StartRoutine(Waving("b1", &log));
  a2 = second->StartRoutine(Waving("a2", &log));
  w.host->StartRoutine(Waving("a3", &log));
  neighbour->StartRoutine(Waving("b2", &log));
  w.Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "a2", "a3", "b2"}));

  log.clear();
  // Ending a1 logs "end a1" and then runs its callback, which stops a2 and starts b3. The walk
  // must cope with both: a2 ends once and not again when its turn comes, a3 is still reached, and
  // b3 survives because it belongs to the other object.
  w.object->SetActive(false);
  EXPECT_EQ(log, (std::vector<std::string>{"end a1", "end a2", "end a3"}));
  log.clear();
  w.Frames(1);
  // b3 ran up to its first wait when it was started during the switch-off, so it logs for the
  // first time here, after the older b1 and b2.
  EXPECT_EQ(log, (std::vector<std::string>{"b1", "b2", "b3"}));
  EXPECT_EQ(w.engine.scene().routines().runningCount(), 3u);

  w.object->SetActive(true);
  log.clear();
  w.Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"b1", "b2", "b3"})) << "switching on brings none back";
}

TEST(RoutineTest, StopAllRoutinesLeavesTheOtherComponentsOfTheObjectRunning) {
  std::vector<std::string> log;
  World w;
  Host* second = w.object->AddComponent<Host>();
  w.host->StartRoutine(Waving("h1", &log));
  second->StartRoutine(Waving("s1", &log));
  w.host->StartRoutine(Waving("h2", &log));
  second->StartRoutine(Waving("s2", &log));
  w.host->StopAllRoutines();
  EXPECT_EQ(log, (std::vector<std::string>{"end h1", "end h2"}));
  log.clear();
  w.Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"s1", "s2"}));
  // Destroying the component ends s1 and s2, although the object they ran on stays. The count is
  // read after a frame has passed.
  w.engine.scene().Destroy(second);
  w.Frames(1);
  EXPECT_EQ(w.engine.scene().routines().runningCount(), 0u);
}

// One way of ending a routine. The action receives the test's own World, so a case can act on the
// object, the host or the scene.
struct EndCase {
  const char* name;
  std::function<void(World&)> end;
  bool switchBackOn = false;  // then check that switching on does not bring it back
};

class RoutineEndTest : public testing::TestWithParam<EndCase> {};

// The routine's frame is destroyed (its locals' destructors run) and it never resumes.
TEST_P(RoutineEndTest, RoutineEndsWithItsObject) {
  World w;
  std::vector<std::string> log;
  bool destroyed = false;
  RoutineHandle h = w.host->StartRoutine(Ticker("tick", &log, &destroyed));
  w.Frames(2);
  GetParam().end(w);
  // The routine has logged twice by now; if it were still alive, this frame would add a third
  // entry.
  w.Frames(1);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(log.size(), 2u);
  EXPECT_FALSE(w.engine.scene().routines().IsRunning(h));
  EXPECT_EQ(w.engine.scene().routines().runningCount(), 0u);
  if (GetParam().switchBackOn) {
    w.object->SetActive(true);
    w.Frames(2);
    EXPECT_EQ(log.size(), 2u);
  }
}

const EndCase END_CASES[] = {
    {"ObjectSwitchedOff", [](World& w) { w.object->SetActive(false); }, true},
    {"ParentSwitchedOff",
     [](World& w) {
       // The host's object is never switched off itself. Being under an inactive parent is enough
       // to end its routines.
       GameObject* parent = w.engine.scene().CreateGameObject("Parent");
       w.object->transform().SetParent(&parent->transform());
       parent->SetActive(false);
     }},
    {"ObjectDestroyed", [](World& w) { w.engine.scene().Destroy(w.object); }},
    {"ComponentDestroyed", [](World& w) { w.engine.scene().Destroy(w.host); }},
    {"StopAllRoutines", [](World& w) { w.host->StopAllRoutines(); }},
};

INSTANTIATE_TEST_SUITE_P(Routine, RoutineEndTest, testing::ValuesIn(END_CASES),
                         [](const testing::TestParamInfo<EndCase>& info) { return info.param.name; });

TEST(RoutineTest, DisablingTheComponentDoesNotStopItsRoutines) {
  World w;
  std::vector<std::string> log;
  w.host->StartRoutine(Ticker("tick", &log));
  // Routines depend on the object being active, not on the component being enabled: three frames
  // still give three entries.
  w.host->SetEnabled(false);
  w.Frames(3);
  EXPECT_EQ(log.size(), 3u);
}

TEST(RoutineTest, StartOnAnInactiveObjectDoesNotRun) {
  auto capture = std::make_shared<engine::CaptureLogSink>();
  // Installed before the World is built and removed after it is gone, so the warning lands in the
  // captured log.
  engine::ScopedLogSink scoped(capture);
  World w;
  w.object->SetActive(false);
  std::vector<std::string> log;
  auto body = [](std::vector<std::string>* out) -> Routine {
    out->push_back("ran");
    co_return;
  };
  // Calling the body only creates the coroutine, suspended before its first statement.
  // StartRoutine is what would run it, and as it refuses here, "ran" is never logged and the
  // returned handle is invalid.
  RoutineHandle h = w.host->StartRoutine(body(&log));
  EXPECT_FALSE(h.valid());
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(capture->Contains(engine::LogLevel::Warning, "Routine not started: object 'Host'"));
  EXPECT_EQ(w.engine.scene().routines().runningCount(), 0u);
}

TEST(RoutineTest, StaleHandlesAreHarmless) {
  World w;
  std::vector<int> frames;
  RoutineHandle done = w.host->StartRoutine(WaitRepeatedly(Wait::Frame, 0, 1, &frames));
  w.Frames(1);
  ASSERT_FALSE(w.host->IsRoutineRunning(done));

  std::vector<std::string> log;
  RoutineHandle live = w.host->StartRoutine(Ticker("live", &log));  // reuses the slot
  // The premise of the test: with equal slots, only the handle's other number tells the finished
  // routine from the live one. If slots were not reused, the stops below would prove little.
  EXPECT_EQ(live.slot, done.slot);
  w.host->StopRoutine(done);
  w.host->StopRoutine(done);
  // A default handle and one with a slot far beyond those in use must both be ignored, with no
  // access outside the slot table.
  w.host->StopRoutine(RoutineHandle{});
  w.host->StopRoutine(RoutineHandle{12345, 7});
  // A handle of another component's routine is not this component's to stop.
  Host* other = w.engine.scene().CreateGameObject("Other")->AddComponent<Host>();
  other->StopRoutine(live);
  // The answer is about the asking component's own routines, so it is false even though the
  // routine is running.
  EXPECT_FALSE(other->IsRoutineRunning(live));
  w.Frames(2);
  EXPECT_TRUE(w.host->IsRoutineRunning(live));
  EXPECT_EQ(log.size(), 2u);
}

TEST(RoutineTest, StopAllRoutinesStopsOnlyTheCallersRoutines) {
  World w;
  Host* second = w.object->AddComponent<Host>();
  std::vector<std::string> log;
  w.host->StartRoutine(Ticker("first", &log));
  second->StartRoutine(Ticker("second", &log));
  w.host->StopAllRoutines();
  w.Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"second"}));
}

// A routine that stops itself or switches its own object off finishes the step it is in
// and ends at its next wait.
TEST(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
  for (bool switchOff : {false, true}) {
    World w;
    std::vector<std::string> log;
    RoutineHandle self;
    auto body = [](World* world, RoutineHandle* me, std::vector<std::string>* out, bool off) -> Routine {
      // This wait lets StartRoutine return and fill in the handle that the pointer refers to. Read
      // before it, the handle would still be the default one and the stop would do nothing.
      co_await NextFrame{};
      if (off) {
        // The coroutine frame cannot be destroyed while its code is executing, so ending it has to
        // be put off until it suspends again. "rest of the step" is logged in frame 1, and "never"
        // is not reached.
        world->object->SetActive(false);
      } else {
        world->host->StopRoutine(*me);
      }
      out->push_back("rest of the step");
      co_await NextFrame{};
      out->push_back("never");
    };
    self = w.host->StartRoutine(body(&w, &self, &log, switchOff));
    w.Frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"rest of the step"})) << "switchOff=" << switchOff;
    EXPECT_EQ(w.engine.scene().routines().runningCount(), 0u);
  }
}

TEST(RoutineTest, RoutinesMayStartAndStopOtherRoutinesWhileRunning) {
  World w;
  std::vector<std::string> log;
  RoutineHandle victim;
  auto boss = [](World* world, RoutineHandle* target, std::vector<std::string>* out) -> Routine {
    co_await NextFrame{};
    out->push_back("boss");
    // The victim starts after the boss, so its handle is filled in only later; the boss's first
    // wait makes sure it is there by the time it is read.
    world->host->StopRoutine(*target);  // later in this frame's order: it must not run
    world->host->StartRoutine(Ticker("child", out));
    co_await NextFrame{};
    out->push_back("boss again");
  };
  w.host->StartRoutine(boss(&w, &victim, &log));
  victim = w.host->StartRoutine(Ticker("victim", &log));
  w.Frames(1);
  EXPECT_EQ(log, (std::vector<std::string>{"boss"}));  // the child waits for the next frame
  w.Frames(1);
  // In frame 2 the boss logs before the child because it started earlier. Its body then ends,
  // while the child goes on.
  EXPECT_EQ(log, (std::vector<std::string>{"boss", "boss again", "child"}));
}

TEST(RoutineTest, AnExceptionLeavesTheFrameAndEndsOnlyThatRoutine) {
  World w;
  std::vector<std::string> log;
  auto failing = []() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("broken routine");
  };
  w.host->StartRoutine(failing());
  w.host->StartRoutine(Ticker("tick", &log));
  // The exception passes out through Engine::Frame. Whether the ticker still ran in this frame is
  // left open: the test asks only that it remains counted and has logged after one more frame.
  EXPECT_THROW(w.Frames(1), std::runtime_error);
  EXPECT_EQ(w.engine.scene().routines().runningCount(), 1u);
  w.Frames(1);
  EXPECT_FALSE(log.empty());
}

// ---- nested routines ----------------------------------------------------------------

Routine Nested(std::vector<std::string>* log, bool* destroyed) {
  Guard guard{destroyed};
  log->push_back("child starts @" + std::to_string(Time::frameCount()));
  co_await NextFrame{};
  log->push_back("child waits @" + std::to_string(Time::frameCount()));
  co_await WaitForSeconds{0.25};
  log->push_back("child ends @" + std::to_string(Time::frameCount()));
}

Routine Outer(std::vector<std::string>* log, bool* childDestroyed, bool* outerDestroyed) {
  Guard guard{outerDestroyed};
  // The child starts at once, within the same StartRoutine call, and the outer routine goes on in
  // the very frame in which the child ends.
  co_await Nested(log, childDestroyed);
  log->push_back("outer goes on @" + std::to_string(Time::frameCount()));
  co_await Routine{};  // an empty routine ends at once
  co_await NextFrame{};
  log->push_back("outer ends @" + std::to_string(Time::frameCount()));
}

TEST(RoutineTest, AwaitedRoutineRunsToItsEndInsideTheCaller) {
  World w;
  std::vector<std::string> log;
  bool childDestroyed = false;
  bool outerDestroyed = false;
  RoutineHandle h = w.host->StartRoutine(Outer(&log, &childDestroyed, &outerDestroyed));
  w.Frames(6);
  // The child's second wait begins at 0.1 s in frame 1 and is due at 0.35 s, so it ends at 0.4 s
  // in frame 4. The outer routine continues there, the empty routine costs no frame, and the last
  // wait ends in frame 5.
  EXPECT_EQ(log, (std::vector<std::string>{"child starts @0", "child waits @1", "child ends @4", "outer goes on @4",
                                           "outer ends @5"}));
  EXPECT_TRUE(childDestroyed);
  EXPECT_TRUE(outerDestroyed);
  EXPECT_FALSE(w.host->IsRoutineRunning(h));
}

TEST(RoutineTest, StoppingTheCallerDestroysTheAwaitedRoutine) {
  World w;
  std::vector<std::string> log;
  bool childDestroyed = false;
  bool outerDestroyed = false;
  w.host->StartRoutine(Outer(&log, &childDestroyed, &outerDestroyed));
  // After two frames the child is inside its 0.25 s wait and has logged two lines. Switching the
  // object off must destroy the caller's frame and the child's with it, and the later five frames
  // add nothing.
  w.Frames(2);
  w.object->SetActive(false);
  EXPECT_TRUE(childDestroyed);
  EXPECT_TRUE(outerDestroyed);
  w.object->SetActive(true);
  w.Frames(5);
  EXPECT_EQ(log.size(), 2u);
}

TEST(RoutineTest, ExceptionInAnAwaitedRoutineReachesTheFrame) {
  World w;
  auto failing = []() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("nested failure");
  };
  // The inner routine is a parameter, so the outer frame owns it, even before it is awaited. It
  // has run nothing until the co_await starts it.
  auto outer = [](Routine inner, bool* after) -> Routine {
    co_await std::move(inner);
    *after = true;
  };
  bool after = false;
  w.host->StartRoutine(outer(failing(), &after));
  // The child throws in frame 1; the exception comes out of the co_await in the outer routine,
  // skips the assignment, ends that routine too and leaves the frame.
  EXPECT_THROW(w.Frames(1), std::runtime_error);
  EXPECT_FALSE(after);
  EXPECT_EQ(w.engine.scene().routines().runningCount(), 0u);
}

// A wait that begins in the update phase began in this frame: however short, it is over in
// the next frame at the earliest, whichever clock it counts on.
TEST(RoutineTest, AWaitBegunInTheUpdatePhaseIsNotOverInTheSameFrame) {
  // Starts a routine from inside the update phase, which a call between frames cannot do.
  struct Starter : ComponentOf<Starter> {
    std::function<void()> onUpdate;
    void Update() override {
      // The exchange empties the member before the call, so the function runs in one update only;
      // a second run would start another routine and add a second entry.
      if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
  };
  for (Wait kind : {Wait::Game, Wait::Real, Wait::Frame}) {
    World w;
    auto* starter = w.object->AddComponent<Starter>();
    std::vector<int> resumed;
    w.Frames(2);
    // Runs in frame 3. A wait of 0 seconds is over by the clock at once, so only the rule about
    // frames holds it back until frame 4.
    starter->onUpdate = [&] { starter->StartRoutine(WaitRepeatedly(kind, 0, 1, &resumed)); };
    w.Frames(2);
    EXPECT_EQ(resumed, (std::vector<int>{4})) << static_cast<int>(kind);
  }
}

// ---- many routines ------------------------------------------------------------------

struct Step {
  Wait kind;
  double seconds;
};

// Takes the steps by value, so the vector lives in the coroutine frame and the loop's reference
// into it stays valid across the waits.
Routine Steps(std::string name, std::vector<Step> steps, std::vector<std::string>* log) {
  for (const Step& step : steps) {
    switch (step.kind) {
      case Wait::Game: co_await WaitForSeconds{step.seconds}; break;
      case Wait::Real: co_await WaitForSecondsRealtime{step.seconds}; break;
      case Wait::Frame: co_await NextFrame{}; break;
    }
    log->push_back(name + "@" + std::to_string(Time::frameCount()));
  }
}

// What the scheduler promises, worked out by walking every routine in start order: a wait
// that began in frame F is over in a later frame whose clock has reached its end.
struct ModelRoutine {
  std::string name;
  std::vector<Step> steps;
  // Index of the step being waited on; once it equals the number of steps the routine has ended.
  std::size_t next = 0;
  int waitFrame = 0;
  double waitUntil = 0;
  bool running = true;

  // Begins the wait for the step at next, or ends the routine if none is left. Call it after
  // advancing next and before the following frame, as it takes the deadline from the clocks as
  // they stand.
  void Wait(int frame) {
    if (next == steps.size()) {
      running = false;
      return;
    }
    waitFrame = frame;
    const Step& step = steps[next];
    // Before the :: only types and namespaces are looked up, so Wait here means the enum and not
    // this method. For a frame wait the value is computed but Due does not use it.
    waitUntil = (step.kind == Wait::Real ? Time::unscaledTime() : Time::time()) + step.seconds;
  }
  bool Due(int frame, double game, double real) const {
    if (!running || frame <= waitFrame) return false;
    const Step& step = steps[next];
    if (step.kind == Wait::Frame) return true;
    // The tolerance absorbs rounding in summed frame lengths. A 0.1 s real wait begun at 0 is due
    // in frame 5, after 1/60 + 1/60 + 1/30 + 1/60 + 1/60, a sum that may fall just short of 0.1.
    return (step.kind == Wait::Real ? real : game) + 1e-9 >= waitUntil;
  }
};

// Probes the frame's clocks in the update phase, which the routines' phase shares.
struct Clocks : ComponentOf<Clocks> {
  int frame = 0;
  double game = 0;
  double real = 0;
  void Update() override {
    frame = Time::frameCount();
    game = Time::time();
    real = Time::unscaledTime();
  }
};

// Forty routines of mixed waits, short and long, some ending and some stopped and replaced
// (their slots reused) between frames, over changes of the time scale and the frame length:
// each frame resumes exactly the routines whose waits are over, in start order.
TEST(RoutineTest, ManyMixedWaitsResumeAsAWalkOverAllOfThemWould) {
  World w;
  Clocks* clocks = w.object->AddComponent<Clocks>();
  // A fixed seed makes each run draw the same sequence, so a failure can be repeated.
  std::uint32_t seed = 12345;
  // Returns a number from 0 to below - 1; below must not be 0. The unsigned arithmetic wraps by
  // design, and the shift drops the low bits, which repeat after short periods in such a
  // generator.
  auto next = [&seed](std::uint32_t below) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % below;
  };
  const double SECONDS[] = {0, 0.01, 0.05, 0.1, 0.25, 0.7, 2};
  std::vector<std::string> log;
  std::vector<std::string> expected;
  std::vector<ModelRoutine> model;
  std::vector<RoutineHandle> handles;
  auto start = [&] {
    ModelRoutine routine{"r" + std::to_string(model.size()), {}};
    const std::uint32_t length = 1 + next(12);
    for (std::uint32_t i = 0; i < length; ++i) {
      // Inside braces the kind is drawn before the seconds, so the sequence is fixed by the
      // language. The 3 and the 7 must match the number of wait kinds and of entries in SECONDS.
      routine.steps.push_back({static_cast<Wait>(next(3)), SECONDS[next(7)]});
    }
    // The handle and the model are pushed in step, so the same index means the same routine in
    // both lists. Both sides begin their first wait between frames, on the same clocks.
    handles.push_back(w.host->StartRoutine(Steps(routine.name, routine.steps, &log)));
    routine.Wait(Time::frameCount());
    model.push_back(std::move(routine));
  };
  for (int i = 0; i < 40; ++i) start();
  for (int frame = 1; frame <= 400; ++frame) {
    if (frame == 120) Time::SetTimeScale(0);
    if (frame == 170) Time::SetTimeScale(2.5f);
    // Every third frame is twice as long, so deadlines fall at uneven distances from the frames.
    w.engine.Frame(frame % 3 == 0 ? 1.0 / 30 : 1.0 / 60);
    // The model's order is the start order, so appending while walking it yields the expected
    // order. Each routine is visited once a frame and can thus resume only once, even if its next
    // wait is 0 seconds.
    for (ModelRoutine& routine : model) {
      if (!routine.Due(clocks->frame, clocks->game, clocks->real)) continue;
      expected.push_back(routine.name + "@" + std::to_string(clocks->frame));
      ++routine.next;
      routine.Wait(clocks->frame);
    }
    if (frame % 5 == 0) {
      // The victim may already have ended, which also exercises stale handles. One stop and two
      // starts in every fifth frame add 160 routines to the first 40 over the 400 frames.
      const std::size_t victim = next(static_cast<std::uint32_t>(model.size()));
      w.host->StopRoutine(handles[victim]);
      model[victim].running = false;
      start();
      start();
    }
  }
  Time::SetTimeScale(1);
  // Keeps the comparison from passing on two nearly empty logs.
  ASSERT_GT(expected.size(), 1000u);
  EXPECT_EQ(log, expected);
}

// A routine stopped while it waits long leaves a ticket behind in the queue of its waits;
// started and stopped again and again, such routines must not make the queues grow.
TEST(RoutineTest, RoutinesStoppedWhileWaitingLongDoNotPileUp) {
  World w;
  std::vector<int> never;
  auto churn = [&](int times) {
    for (int i = 0; i < times; ++i) {
      // The 1000 s wait is far longer than the 210 s of game time that both rounds simulate, so no
      // deadline is reached and stopped waits have to be cleared by other means than falling due.
      RoutineHandle h = w.host->StartRoutine(WaitRepeatedly(Wait::Game, 1000, 1, &never));
      w.host->StopRoutine(h);
      if (i % 10 == 0) w.Frames(1);
    }
  };
  churn(1000);  // the queues and the frame pool reach their size
  const std::uint64_t before = engine::AllocationCount();
  // Twenty times the work of the first round, yet no new allocation is allowed: coroutine frames
  // must come from the pool, and leftovers of stopped waits must be cleared before a queue has to
  // grow.
  churn(20000);
  EXPECT_EQ(engine::AllocationCount(), before);
  EXPECT_TRUE(never.empty());
}

}  // namespace
