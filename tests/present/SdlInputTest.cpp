// SDL events turned into the engine's input: events are pushed onto SDL's own queue (no window
// needed) and read by the input source the way the window's loop reads them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/frame/Engine.h"
#include "engine/input/sdl/SdlInputSource.h"
#include "engine/render/Screen.h"
#include "engine/render/sdl/WindowViewport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"

namespace {

using engine::InputState;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

class SdlInputTest : public ::testing::Test {
 protected:
  SdlInputTest() { engine::Screen::SetResolution(400, 800); }
  ~SdlInputTest() override { engine::Screen::ResetResolution(); }

  static void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.which = which;
    } else {
      e.button.x = x;
      e.button.y = y;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.which = which;
    }
    SDL_PushEvent(&e);
  }
  static void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  }
  static void Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    SDL_PushEvent(&e);
  }
  static void Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    SDL_PushEvent(&e);
  }
  InputState& Poll() {
    state.BeginFrame();
    input.Poll(state);
    return state;
  }

  engine::SdlInputSource input;  // starts SDL's event queue
  InputState state;
};

TEST_F(SdlInputTest, TheMouseIsFingerZeroThroughTheViewport) {
  // A 2x screen with the picture 10 pixels in from the left and 20 down from the top.
  engine::WindowViewport viewport{10, 20, 400, 800, 2, 420, 840};
  input.SetViewport(viewport);
  Mouse(SDL_MOUSEBUTTONDOWN, 55, 60);  // points: pixel (110, 120)
  ASSERT_EQ(1u, Poll().touches.size());
  EXPECT_EQ(0, state.touches[0].fingerId);
  EXPECT_EQ(TouchPhase::Began, state.touches[0].phase);
  EXPECT_EQ((Vector2{100, 700}), state.touches[0].position);  // x - 10; y up from the picture's bottom
  Mouse(SDL_MOUSEMOTION, 65, 60);
  EXPECT_EQ(TouchPhase::Moved, Poll().touches.at(0).phase);
  EXPECT_EQ((Vector2{20, 0}), state.touches[0].deltaPosition);
  EXPECT_EQ(TouchPhase::Stationary, Poll().touches.at(0).phase);
  Mouse(SDL_MOUSEBUTTONUP, 65, 60);
  EXPECT_EQ(TouchPhase::Ended, Poll().touches.at(0).phase);
  EXPECT_TRUE(Poll().touches.empty());
  Mouse(SDL_MOUSEMOTION, 80, 80);  // hovering is no touch
  EXPECT_TRUE(Poll().touches.empty());
}

TEST_F(SdlInputTest, PressesOnTheLetterboxBarsAreNoTouches) {
  // A landscape window: the portrait picture in the middle, black bars left and right.
  engine::WindowViewport viewport = engine::LetterboxViewport(1200, 896, 1242, 2688);
  ASSERT_GT(viewport.x, 100);
  input.SetViewport(viewport);
  Mouse(SDL_MOUSEBUTTONDOWN, 40, 400);
  Finger(SDL_FINGERDOWN, 3, 0.98f, 0.5f);
  EXPECT_TRUE(Poll().touches.empty());
  Mouse(SDL_MOUSEMOTION, 600, 400);
  Finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f);
  Mouse(SDL_MOUSEBUTTONUP, 600, 400);
  Finger(SDL_FINGERUP, 3, 0.5f, 0.5f);
  EXPECT_TRUE(Poll().touches.empty());

  // A press on the picture still counts, and keeps its touch when it slides onto a bar.
  Mouse(SDL_MOUSEBUTTONDOWN, 600, 400);
  ASSERT_EQ(1u, Poll().touches.size());
  Mouse(SDL_MOUSEMOTION, 40, 400);
  EXPECT_EQ(TouchPhase::Moved, Poll().touches.at(0).phase);
  Mouse(SDL_MOUSEBUTTONUP, 40, 400);
  EXPECT_EQ(TouchPhase::Ended, Poll().touches.at(0).phase);
}

TEST_F(SdlInputTest, MouseEventsMadeFromTouchesAreNotCountedTwice) {
  Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);
  Finger(SDL_FINGERDOWN, 99, 0.25f, 0.25f);
  ASSERT_EQ(1u, Poll().touches.size());
  EXPECT_EQ(1, state.touches[0].fingerId);
  EXPECT_EQ((Vector2{100, 600}), state.touches[0].position);  // normalised, y flipped
}

TEST_F(SdlInputTest, TouchFingersGetTheLowestFreeIdFromOne) {
  Finger(SDL_FINGERDOWN, 501, 0.1f, 0.1f);
  Finger(SDL_FINGERDOWN, 502, 0.2f, 0.2f);
  Poll();
  ASSERT_EQ(2u, state.touches.size());
  EXPECT_EQ(1, state.touches[0].fingerId);
  EXPECT_EQ(2, state.touches[1].fingerId);
  Finger(SDL_FINGERUP, 501, 0.1f, 0.1f);
  Poll();
  Finger(SDL_FINGERDOWN, 503, 0.5f, 0.5f);
  Finger(SDL_FINGERMOTION, 502, 0.3f, 0.2f);
  Poll();
  ASSERT_EQ(2u, state.touches.size());
  EXPECT_EQ(2, state.touches[0].fingerId);
  EXPECT_EQ(TouchPhase::Moved, state.touches[0].phase);
  EXPECT_EQ(1, state.touches[1].fingerId);  // the freed id again
  EXPECT_EQ(TouchPhase::Began, state.touches[1].phase);
  Finger(SDL_FINGERMOTION, 777, 0.3f, 0.3f);  // a finger that never landed
  EXPECT_EQ(2u, Poll().touches.size());
}

TEST_F(SdlInputTest, KeysAndTheBackKeys) {
  struct Case {
    SDL_Keycode key;
    KeyCode code;
    bool back;
  };
  const Case cases[] = {
      {SDLK_ESCAPE, KeyCode::Escape, true},
      {SDLK_LEFT, KeyCode::LeftArrow, true},
      {SDLK_BACKSPACE, KeyCode::Backspace, true},
      {SDLK_AC_BACK, KeyCode::Escape, true},
      {SDLK_RETURN, KeyCode::Return, false},
      {SDLK_a, KeyCode::A, false},
      {SDLK_F5, KeyCode::F5, false},
      {SDLK_UP, KeyCode::UpArrow, false},
  };
  for (const Case& c : cases) {
    Key(SDL_KEYDOWN, c.key);
    Poll();
    EXPECT_TRUE(state.keysDown.test(static_cast<std::size_t>(c.code))) << c.key;
    EXPECT_EQ(c.back, state.keysDown.test(static_cast<std::size_t>(KeyCode::Escape)) ||
                          state.keysDown.test(static_cast<std::size_t>(KeyCode::LeftArrow)))
        << c.key;
    Key(SDL_KEYDOWN, c.key, true);  // held: repeats are no new presses
    EXPECT_FALSE(Poll().keysDown.any()) << c.key;
    EXPECT_TRUE(state.keysHeld.test(static_cast<std::size_t>(c.code)));
    Key(SDL_KEYUP, c.key);
    Poll();
    EXPECT_TRUE(state.keysUp.test(static_cast<std::size_t>(c.code))) << c.key;
    EXPECT_FALSE(state.keysHeld.any()) << c.key;
  }
}

TEST_F(SdlInputTest, TheSKeyShakesForOneFrame) {
  Key(SDL_KEYDOWN, SDLK_s);
  Poll();
  EXPECT_EQ((engine::Vector3{0, 2, 0}), state.acceleration);
  EXPECT_GE(state.acceleration.sqrMagnitude(), 1.0f);  // counts as a shake
  EXPECT_EQ(engine::Vector3{}, Poll().acceleration);
  Key(SDL_KEYUP, SDLK_s);
  EXPECT_EQ(engine::Vector3{}, Poll().acceleration);
}

TEST_F(SdlInputTest, WheelQuitAndPause) {
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 1.5f;
  wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&wheel);
  SDL_PushEvent(&wheel);
  EXPECT_EQ((Vector2{0, 3}), Poll().mouseScrollDelta);
  EXPECT_EQ(Vector2{}, Poll().mouseScrollDelta);

  bool paused = false;
  EXPECT_FALSE(input.TakePauseChange(paused));
  Window(SDL_WINDOWEVENT_MINIMIZED);
  Poll();
  ASSERT_TRUE(input.TakePauseChange(paused));
  EXPECT_TRUE(paused);
  EXPECT_FALSE(input.TakePauseChange(paused));
  Window(SDL_WINDOWEVENT_RESTORED);
  Poll();
  ASSERT_TRUE(input.TakePauseChange(paused));
  EXPECT_FALSE(paused);

  EXPECT_FALSE(input.quitRequested());
  Window(SDL_WINDOWEVENT_CLOSE);
  Poll();
  EXPECT_TRUE(input.quitRequested());
}

TEST_F(SdlInputTest, LosingFocusMidPressCancelsTheMouseFinger) {
  Mouse(SDL_MOUSEBUTTONDOWN, 50, 50);
  Poll();
  Window(SDL_WINDOWEVENT_FOCUS_LOST);
  EXPECT_EQ(TouchPhase::Canceled, Poll().touches.at(0).phase);
  Mouse(SDL_MOUSEBUTTONUP, 50, 50);  // arrives late, from the other window's drag
  EXPECT_TRUE(Poll().touches.empty());
}

// The whole road: a focused field turns SDL text input on, takes the typed text, and
// Backspace deletes a character instead of going back.
TEST(SdlTextInputTest, AFocusedFieldTakesTypedTextAndBackspace) {
  engine::Screen::SetResolution(414, 896);
  engine::Engine e;
  engine::SdlInputSource input;
  e.SetInputSource(&input);
  engine::ui::CreateEventSystem(e.scene());
  engine::Canvas* canvas = engine::ui::CreateCanvas(e.scene(), "Canvas");
  engine::InputField* field = engine::ui::CreateInputField(e.scene(), "Pin", &canvas->transform(), "");
  e.Frame(1.0 / 60);
  EXPECT_FALSE(SDL_IsTextInputActive());

  field->ActivateInputField();
  e.Frame(1.0 / 60);  // the next poll switches text input on
  EXPECT_TRUE(input.textInputActive());
  EXPECT_TRUE(SDL_IsTextInputActive());
  SDL_Event typed{};
  typed.type = SDL_TEXTINPUT;
  SDL_strlcpy(typed.text.text, "42米", sizeof(typed.text.text));
  SDL_PushEvent(&typed);
  e.Frame(1.0 / 60);
  EXPECT_EQ("42米", field->text());

  SDL_Event back{};
  back.type = SDL_KEYDOWN;
  back.key.keysym.sym = SDLK_BACKSPACE;
  SDL_PushEvent(&back);
  e.Frame(1.0 / 60);
  EXPECT_EQ("42", field->text());
  EXPECT_FALSE(e.input().keysDown.test(static_cast<std::size_t>(KeyCode::Escape)));  // typing, not going back

  field->DeactivateInputField();
  e.Frame(1.0 / 60);
  EXPECT_FALSE(SDL_IsTextInputActive());
  SDL_PushEvent(&typed);  // text input is off: SDL drops typed text
  e.Frame(1.0 / 60);
  EXPECT_EQ("42", field->text());
  engine::Screen::ResetResolution();
}

TEST(WindowViewportTest, LetterboxKeepsThePortraitAspect) {
  struct Case {
    int w, h;
    engine::WindowViewport expected;
  };
  const Case cases[] = {
      {414, 896, {0, 0, 414, 896}},  // the reference aspect: no bars
      {1000, 896, {293, 0, 414, 896}},  // wide: bars left and right
      {414, 1200, {0, 152, 414, 896}},  // tall: bars above and below
      {1242, 2688, {0, 0, 1242, 2688}}, {0, 100, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    engine::WindowViewport v = engine::LetterboxViewport(c.w, c.h, 1242, 2688);
    EXPECT_EQ(c.expected.x, v.x) << c.w << "x" << c.h;
    EXPECT_EQ(c.expected.y, v.y) << c.w << "x" << c.h;
    EXPECT_EQ(c.expected.width, v.width) << c.w << "x" << c.h;
    EXPECT_EQ(c.expected.height, v.height) << c.w << "x" << c.h;
  }
  engine::WindowViewport wide = engine::LetterboxViewport(1000, 896, 1242, 2688);
  EXPECT_EQ((Vector2{0, 896}), wide.PointToScreen({293, 0}));  // the picture's top-left corner
  EXPECT_EQ((Vector2{-93, 0}), wide.PointToScreen({200, 896}));  // on the bar: outside the picture
}

}  // namespace
