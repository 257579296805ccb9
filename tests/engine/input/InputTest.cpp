/*
 * Runs an engine frame by frame on scripted input and checks what the static Input calls report
 * after each frame. Tests script events on a ScriptedInput, call Frame, then read Input, because
 * an event shows up in a frame that runs after it was scripted. Touches are covered by a table:
 * one parameterised test plays a case's frames and compares the touches, printed as text, with the
 * expected text. The other tests cover keys, acceleration, typed text, scrolling and reads with
 * nothing to report. Each test builds its own engine, so no held key or finger carries over.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/frame/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

namespace {

using engine::Engine;
using engine::Input;
using engine::KeyCode;
using engine::ScriptedInput;
using engine::TouchPhase;

// The switch has no default, so a compiler can warn when a phase is added without a name here. A
// value outside the enumerators falls through to "?".
const char* PhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
  }
  return "?";
}

// "finger:Phase:x,y" per touch (plus ":dx,dy" when it moved), "; " between touches.
std::string Touches() {
  std::string out;
  for (int i = 0; i < Input::touchCount(); ++i) {
    const engine::Touch& t = Input::GetTouch(i);
    if (!out.empty()) out += "; ";
    // The casts cut off fractions, so the cases use whole coordinates.
    out += std::to_string(t.fingerId) + ":" + PhaseName(t.phase) + ":" + std::to_string(int(t.position.x)) + "," +
           std::to_string(int(t.position.y));
    // Tests the uncut floats: a move of half a unit would still print a suffix, as ":0,0".
    if (t.deltaPosition.x != 0 || t.deltaPosition.y != 0) {
      out += ":" + std::to_string(int(t.deltaPosition.x)) + "," + std::to_string(int(t.deltaPosition.y));
    }
  }
  return out;
}

struct TouchFrame {
  std::function<void(ScriptedInput&)> before;  // scripted before the frame
  const char* expected;
};

struct TouchCase {
  const char* name;
  std::vector<TouchFrame> frames;
};

class TouchPhaseTest : public testing::TestWithParam<TouchCase> {};

TEST_P(TouchPhaseTest, PhasesOverFrames) {
  Engine engine;
  ScriptedInput input;
  engine.SetInputSource(&input);
  int frame = 0;
  for (const TouchFrame& f : GetParam().frames) {
    ++frame;
    // An empty function is accepted too and stands for a frame without events.
    if (f.before) f.before(input);
    engine.Frame(1.0 / 60);
    // A mismatch does not stop the case, so one run shows all the frames that differ. The frame
    // number counts from 1.
    EXPECT_EQ(Touches(), f.expected) << "frame " << frame;
  }
}

auto Nothing = [](ScriptedInput&) {};

const TouchCase TOUCH_CASES[] = {
    {"PressHoldMoveLift",
     {{[](ScriptedInput& in) {
         in.TouchDown(0, {10, 20});
       },
       "0:Began:10,20"},
      {Nothing, "0:Stationary:10,20"},
      {[](ScriptedInput& in) {
         in.Move(0, {15, 20});
       },
       "0:Moved:15,20:5,0"},
      {[](ScriptedInput& in) { in.Up(0); }, "0:Ended:15,20"},
      {Nothing, ""}}},
    {"QuickTapBetweenFramesIsNotLost",
     {{[](ScriptedInput& in) {
         // The landing and the lift both come before one frame, but a touch shows one phase per
         // frame. The lift therefore waits: Began, then Ended, then no touch.
         in.Tap(0, {5, 5});
       },
       "0:Began:5,5"},
      {Nothing, "0:Ended:5,5"},
      {Nothing, ""}}},
    {"MovesBeforeTheFirstFrameStayBegan",
     {{[](ScriptedInput& in) {
         in.TouchDown(0, {1, 1});
         // The finger has not been reported yet, so the move changes its position but neither its
         // phase nor its delta: Began at 3,4 with no suffix.
         in.Move(0, {3, 4});
       },
       "0:Began:3,4"},
      {Nothing, "0:Stationary:3,4"}}},
    {"SeveralMovesInOneFrameAddUp",
     {{[](ScriptedInput& in) {
         in.TouchDown(0, {0, 0});
       },
       "0:Began:0,0"},
      {[](ScriptedInput& in) {
         in.Move(0, {2, 0});
         // The delta runs from the position of the last frame, not of the last event: from 0,0 to
         // 5,1 is 5,1, where the last move alone would give 3,1.
         in.Move(0, {5, 1});
       },
       "0:Moved:5,1:5,1"}}},
    {"MoveBackToTheSameSpotIsStationary",
     {{[](ScriptedInput& in) {
         in.TouchDown(0, {8, 8});
       },
       "0:Began:8,8"},
      {[](ScriptedInput& in) {
         in.Move(0, {9, 9});
         // The phase follows the net movement of the frame: 8 to 9 and back to 8 is a delta of
         // zero, hence Stationary.
         in.Move(0, {8, 8});
       },
       "0:Stationary:8,8"}}},
    {"FingersInLandingOrderWithTheirIds",
     {{[](ScriptedInput& in) {
         in.TouchDown(3, {30, 30});
         // Finger 1 lands second and is listed second, so the order is that of landing and not of
         // ids.
         in.TouchDown(1, {10, 10});
       },
       "3:Began:30,30; 1:Began:10,10"},
      {[](ScriptedInput& in) {
         // A lift can bring a last position. Ended then carries the delta, 31 - 30 = 1, and the
         // finger keeps its place in front until the next frame drops it.
         in.Up(3, {31, 30});
       },
       "3:Ended:31,30:1,0; 1:Stationary:10,10"},
      {Nothing, "1:Stationary:10,10"}}},
    {"CancelledTouch",
     {{[](ScriptedInput& in) {
         in.TouchDown(0, {1, 2});
       },
       "0:Began:1,2"},
      {[](ScriptedInput& in) { in.Cancel(0); }, "0:Canceled:1,2"},
      {Nothing, ""}}},
    {"EventsOfAFingerThatIsNotDownAreIgnored",
     {{[](ScriptedInput& in) {
         in.Move(5, {1, 1});
         in.Up(5);
         in.Cancel(6);
       },
       ""}}},
    {"LiftAndLandAgainInOneFrame",
     {{[](ScriptedInput& in) {
         in.TouchDown(0, {1, 1});
       },
       "0:Began:1,1"},
      {[](ScriptedInput& in) {
         in.Up(0);
         // Both touches have the same finger id, so the new landing is held back a frame: first
         // Ended at the old spot, then Began at 7,7.
         in.TouchDown(0, {7, 7});
       },
       "0:Ended:1,1"},
      {Nothing, "0:Began:7,7"}}},
    {"SecondDownOfAHeldFingerMovesIt",
     {{[](ScriptedInput& in) {
         in.TouchDown(2, {1, 1});
       },
       "2:Began:1,1"},
      {[](ScriptedInput& in) {
         // A second landing without a lift counts as a move of the same touch, 4 - 1 = 3 to the
         // right, and starts no second entry.
         in.TouchDown(2, {4, 1});
       },
       "2:Moved:4,1:3,0"}}},
};

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Input, TouchPhaseTest, testing::ValuesIn(TOUCH_CASES),
                         [](const testing::TestParamInfo<TouchCase>& info) { return info.param.name; });

struct InputWorld {
  Engine engine;
  ScriptedInput input;
  InputWorld() { engine.SetInputSource(&input); }
  void Frame() { engine.Frame(1.0 / 60); }
};

TEST(InputTest, PressedKeyIsDownForOneFrameThenUp) {
  InputWorld w;
  // PressKey needs no release: the key is down in the first frame, up in the second and silent in
  // the third.
  w.input.PressKey(KeyCode::Space);
  w.Frame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
  w.Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
  w.Frame();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

TEST(InputTest, HeldKeyStaysDownUntilReleased) {
  InputWorld w;
  w.input.HoldKey(KeyCode::LeftShift);
  w.Frame();
  // The second frame is what separates the two reads: GetKeyDown has passed, while GetKey still
  // holds.
  w.Frame();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::LeftShift));
  EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
  w.input.ReleaseKey(KeyCode::LeftShift);
  w.Frame();
  EXPECT_FALSE(Input::GetKey(KeyCode::LeftShift));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
}

TEST(InputTest, EscapeAndLeftArrowAreTheBackKey) {
  struct Case {
    KeyCode key;
    bool back;
  };
  for (Case c : {Case{KeyCode::Escape, true}, Case{KeyCode::LeftArrow, true}, Case{KeyCode::RightArrow, false},
                 Case{KeyCode::Backspace, false}}) {
    // A new world for each key keeps the release of the last one out of the next case.
    InputWorld w;
    w.input.PressKey(c.key);
    w.Frame();
    EXPECT_EQ(Input::BackKeyDown(), c.back) << static_cast<int>(c.key);
    w.Frame();
    EXPECT_FALSE(Input::BackKeyDown());
  }
  EXPECT_EQ(static_cast<int>(KeyCode::Escape), 27);
  EXPECT_EQ(static_cast<int>(KeyCode::LeftArrow), 276);
}

TEST(InputTest, CodesOutOfRangeAreIgnored) {
  InputWorld w;
  // One code below the range and one far above it: both presses must be dropped, and reading such
  // a code must give false.
  w.input.PressKey(static_cast<KeyCode>(-4));
  w.input.PressKey(static_cast<KeyCode>(100000));
  w.Frame();
  EXPECT_FALSE(Input::GetKeyDown(static_cast<KeyCode>(100000)));
  EXPECT_FALSE(Input::GetKeyDown(static_cast<KeyCode>(-4)));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::None));
}

TEST(InputTest, AccelerationStaysUntilChanged) {
  InputWorld w;
  w.Frame();
  EXPECT_EQ(Input::acceleration(), (engine::Vector3{}));
  w.input.SetAcceleration({0.1f, -1, 0});
  w.Frame();
  // The second frame sets nothing, which shows that acceleration is kept, unlike text and
  // scrolling.
  w.Frame();
  EXPECT_EQ(Input::acceleration(), (engine::Vector3{0.1f, -1, 0}));
}

TEST(InputTest, TextAndScrollBelongToOneFrame) {
  InputWorld w;
  w.input.TypeText("13");
  w.input.TypeText("8é");
  w.input.Scroll({0, 2});
  // Scrolls before one frame add up, 2 + 1 = 3, as the typed pieces are joined in order.
  w.input.Scroll({0, 1});
  w.Frame();
  EXPECT_EQ(Input::inputString(), "138é");
  EXPECT_EQ(Input::mouseScrollDelta(), (engine::Vector2{0, 3}));
  w.Frame();
  EXPECT_EQ(Input::inputString(), "");
  EXPECT_EQ(Input::mouseScrollDelta(), (engine::Vector2{}));
}

TEST(InputTest, OutOfRangeTouchAndNoEngineReadAsNothing) {
  {
    InputWorld w;
    w.input.TouchDown(0, {1, 1});
    w.Frame();
    EXPECT_EQ(Input::GetTouch(1).fingerId, -1);
    EXPECT_EQ(Input::GetTouch(-1).fingerId, -1);
  }
  // The engine died with the block above, while its finger was still down. The static reads must
  // now answer as if there were no input.
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
}

}  // namespace
