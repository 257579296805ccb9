/*
 * Feeds scripted touches through whole engine frames and checks what the input manager raises on
 * its pointer-down and pointer-up channels. The event system handles the button, while touches
 * outside controls reach the channels as position, new-or-not flag and finger id. A recorder
 * listens to both channels, so a test compares one frame's complete output, in order, with the
 * expected list.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/frame/Engine.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiBuilder.h"
#include "framework/InputManager.h"
#include "primitives/Listen.h"

namespace {

using driftline::InputManager;
using engine::Vector2;

// The centred 100 x 100 button on a canvas at the reference size: screen (571..671, 1294..1394).
constexpr Vector2 ON_BUTTON{621, 1344};
// Both water points lie outside the button's x range of 571 to 671.
constexpr Vector2 ON_WATER{300, 600};
constexpr Vector2 ON_WATER_2{900, 700};

// One raise on either channel. Equality covers all four fields, so a wrong id or flag fails a test
// just as a wrong position does.
struct Raised {
  bool down;  // pointer-down, else pointer-up
  Vector2 position;
  bool isNewInteraction;
  std::int32_t touchID;
  bool operator==(const Raised&) const = default;
};

// Lets a failed comparison print readable events.
std::ostream& operator<<(std::ostream& out, const Raised& r) {
  return out << (r.down ? "down" : "up") << " (" << r.position.x << ", " << r.position.y << ") " << r.isNewInteraction
             << " finger " << r.touchID;
}

// The event system first, a button on a canvas, the input manager raising the two pointer
// channels, and a recorder of what they carried.
struct InputWorld : testing::Test {
  engine::Engine engine;
  engine::ScriptedInput input;
  driftline::Vector2BoolIntGameEvent mouseDownEvent;
  driftline::Vector2BoolIntGameEvent mouseUpEvent;
  engine::Button* button = nullptr;
  int clicks = 0;
  std::vector<Raised> raised;

  InputWorld() {
    engine.SetInputSource(&input);
    engine::Scene& scene = engine.scene();
    engine::ui::CreateEventSystem(scene);
    engine::Canvas* canvas = engine::ui::CreateCanvas(scene, "Canvas");
    button = engine::ui::CreateButton(scene, "Upgrade", &canvas->transform(), "Upgrade");
    button->onClick.AddListener([this] { ++clicks; });
    auto* manager = scene.CreateGameObject("InputManager")->AddComponent<InputManager>();
    manager->mouseDownEvent = &mouseDownEvent;
    manager->mouseUpEvent = &mouseUpEvent;
    Listen(manager->gameObject(), mouseDownEvent, [this](Vector2 p, bool isNew, std::int32_t id) {
      raised.push_back({true, p, isNew, id});
    });
    Listen(manager->gameObject(), mouseUpEvent, [this](Vector2 p, bool isNew, std::int32_t id) {
      raised.push_back({false, p, isNew, id});
    });
  }

  // Clears the recorder first, so the result holds what this one frame raised and nothing from
  // earlier frames.
  std::vector<Raised> Frame() {
    raised.clear();
    engine.Frame(1.0 / 60);
    return raised;
  }
};

using Events = std::vector<Raised>;

// A landing finger raises down with the flag true, a moving one raises down with it false, and a
// lifted one raises up with it true. A resting or cancelled finger raises nothing.
TEST_F(InputWorld, EachPhaseOfAFingerRaisesItsChannel) {
  input.TouchDown(4, ON_WATER);
  EXPECT_EQ(Frame(), (Events{{true, ON_WATER, true, 4}}));  // began
  input.Move(4, ON_WATER_2);
  EXPECT_EQ(Frame(), (Events{{true, ON_WATER_2, false, 4}}));  // moved
  EXPECT_EQ(Frame(), Events{});  // stationary
  // Lifting without a position keeps the last one, so the up event carries the second water point.
  input.Up(4);
  EXPECT_EQ(Frame(), (Events{{false, ON_WATER_2, true, 4}}));  // ended
  EXPECT_EQ(Frame(), Events{});  // gone

  input.TouchDown(2, ON_WATER);
  // This frame takes the landing event out of the way, so the next one shows the cancel alone.
  Frame();
  input.Cancel(2);
  EXPECT_EQ(Frame(), Events{});  // cancelled
}

TEST_F(InputWorld, ATouchOnAControlIsLeftToTheControl) {
  input.TouchDown(0, ON_BUTTON);
  EXPECT_EQ(Frame(), Events{});
  input.Up(0);
  EXPECT_EQ(Frame(), Events{});
  // The silence comes from the button having used the touch: its click still arrives.
  EXPECT_EQ(clicks, 1);
}

TEST_F(InputWorld, TwoFingersLandingInOneFrameRaiseTwoNewTouchesWithTheirIds) {
  input.TouchDown(5, ON_WATER);
  input.TouchDown(9, ON_WATER_2);
  // Events come in the order the fingers landed.
  EXPECT_EQ(Frame(), (Events{{true, ON_WATER, true, 5}, {true, ON_WATER_2, true, 9}}));
}

TEST_F(InputWorld, TheControlTestGoesByTheTouchsPlaceInTheFrameNotItsFingerId) {
  // Finger 1 is listed first (on the button), finger 0 second (on the water): asking the
  // controls by finger id would drop the wrong touch.
  input.TouchDown(1, ON_BUTTON);
  input.TouchDown(0, ON_WATER);
  EXPECT_EQ(Frame(), (Events{{true, ON_WATER, true, 0}}));
  input.Move(0, ON_WATER_2);
  // Two units to the right is still on the button, so finger 1 stays with the control while it
  // moves.
  input.Move(1, {ON_BUTTON.x + 2, ON_BUTTON.y});
  EXPECT_EQ(Frame(), (Events{{true, ON_WATER_2, false, 0}}));
}

// There is no event system here, so no control can claim the touch, even at the button's position.
TEST(InputManagerTest, WithoutControlsEveryTouchIsTheGames) {
  engine::Engine engine;
  engine::ScriptedInput input;
  engine.SetInputSource(&input);
  driftline::Vector2BoolIntGameEvent mouseDownEvent;
  auto* manager = engine.scene().CreateGameObject("InputManager")->AddComponent<InputManager>();
  manager->mouseDownEvent = &mouseDownEvent;  // no pointer-up channel wired: ended touches are dropped
  std::vector<std::int32_t> fingers;
  Listen(manager->gameObject(), mouseDownEvent, [&](Vector2, bool, std::int32_t id) { fingers.push_back(id); });
  input.TouchDown(3, ON_BUTTON);
  engine.Frame(1.0 / 60);
  input.Up(3);
  engine.Frame(1.0 / 60);
  // A single entry: the landing was raised, and the lift added nothing.
  EXPECT_EQ(fingers, std::vector<std::int32_t>{3});
}

}  // namespace
