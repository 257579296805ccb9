/*
 * Translates SDL's event queue into the engine's per-frame input. Each poll first settles whether
 * typed text is wanted, then drains the queue: keys, scrolling and text go straight into the
 * state, while mouse and finger events pass through the touch tracker, which emits the touch list
 * at the end. Positions are converted to bottom-left screen pixels on the way. Quit and pause
 * changes are only recorded as flags, and a pause change is handed out once on request.
 */
#include "engine/input/sdl/SdlInputSource.h"

#include <SDL.h>

#include <algorithm>

#include "engine/render/Screen.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"

namespace engine {

namespace {

constexpr int MOUSE_FINGER = 0;

KeyCode MapKey(SDL_Keycode key) {
  if (key > 0 && key < 128) {
    // Letters are folded to lower case, so 'A' (65) becomes 97, the same code as 'a'.
    if (key >= 'A' && key <= 'Z') key += 'a' - 'A';
    return static_cast<KeyCode>(key);  // ASCII keys share the engine's codes
  }
  switch (key) {
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back button
    default: break;
  }
  // Relies on F1 to F12 being consecutive in both enumerations; F3 is F1 + 2 in each.
  if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  return KeyCode::None;
}

bool FocusedFieldWantsText() {
  EventSystem* events = EventSystem::current();
  if (events == nullptr) return false;
  // The cast gives null both when nothing is selected and when the selection is not an input
  // field.
  const auto* field = dynamic_cast<const InputField*>(events->currentSelected());
  return field != nullptr && field->isFocused();
}

}  // namespace

SdlInputSource::SdlInputSource() {
  // Each result is remembered so that the destructor quits only the subsystems that started. A
  // missing sensor subsystem leaves the other input working.
  eventsStarted_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  sensorsStarted_ = SDL_InitSubSystem(SDL_INIT_SENSOR) == 0;
  if (sensorsStarted_) {
    for (int i = 0; i < SDL_NumSensors() && sensor_ == nullptr; ++i) {
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) sensor_ = SDL_SensorOpen(i);
    }
  }
  // Desktop SDL starts with text input on; it belongs to focused fields only.
  if (SDL_IsTextInputActive()) SDL_StopTextInput();
}

SdlInputSource::~SdlInputSource() {
  // The sensor must be closed before its subsystem is shut down.
  if (sensor_ != nullptr) SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
  if (sensorsStarted_) SDL_QuitSubSystem(SDL_INIT_SENSOR);
  if (eventsStarted_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// Hands out a pause change once and leaves the argument untouched when there is none. Several
// changes between two calls collapse into the latest state.
bool SdlInputSource::TakePauseChange(bool& paused) {
  if (!pauseChanged_) return false;
  pauseChanged_ = false;
  paused = paused_;
  return true;
}

void SdlInputSource::UpdateTextInput() {
  bool wanted = FocusedFieldWantsText();
  // SDL is called only on a change, so a field that stays focused does not restart text input
  // every frame.
  if (wanted != static_cast<bool>(SDL_IsTextInputActive())) {
    if (wanted) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
  }
  textInput_ = wanted;
}

Vector2 SdlInputSource::MousePoint(int x, int y) const {
  Vector2 point{static_cast<float>(x), static_cast<float>(y)};
  if (hasViewport_) return viewport_.PointToScreen(point);
  // SDL counts y down from the top: at a height of 600, y = 100 becomes 500.
  return {point.x, static_cast<float>(Screen::height()) - point.y};
}

Vector2 SdlInputSource::TouchPoint(float nx, float ny) const {
  if (hasViewport_ && viewport_.outputWidth > 0) {
    // Finger coordinates arrive as fractions of the window, so they are scaled to output pixels
    // before the viewport maps them.
    return viewport_.WindowPixelToScreen(
        {nx * static_cast<float>(viewport_.outputWidth), ny * static_cast<float>(viewport_.outputHeight)});
  }
  return {nx * static_cast<float>(Screen::width()), (1 - ny) * static_cast<float>(Screen::height())};
}

// Presses on the letterbox bars belong to no control and pull no line.
bool SdlInputSource::OnPicture(Vector2 screen) const { return !hasViewport_ || viewport_.OnPicture(screen); }

// Touch-screen fingers get the lowest free id from 1 up (0 is the mouse), as phones reuse them.
int SdlInputSource::FingerFor(std::int64_t touchId, std::int64_t fingerId, bool create) {
  for (const FingerSlot& slot : fingers_) {
    if (slot.touchId == touchId && slot.fingerId == fingerId) return slot.id;
  }
  // A finger that never got a slot yields -1, which tells the caller to ignore the event.
  if (!create) return -1;
  // With ids 1 and 2 taken the next finger gets 3; once finger 1 lifts, the next gets 1 again.
  int id = 1;
  while (std::any_of(fingers_.begin(), fingers_.end(), [id](const FingerSlot& s) { return s.id == id; })) ++id;
  fingers_.push_back({touchId, fingerId, id});
  return id;
}

void SdlInputSource::ForgetFinger(std::int64_t touchId, std::int64_t fingerId) {
  std::erase_if(fingers_, [&](const FingerSlot& s) { return s.touchId == touchId && s.fingerId == fingerId; });
}

void SdlInputSource::Poll(InputState& state) {
  // Runs before the events are drained, because the key and text handling below depends on
  // textInput_ for this whole poll.
  UpdateTextInput();
  shakeNow_ = false;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) Handle(&event, state);
  if (sensor_ != nullptr) {
    float data[3] = {0, 0, 0};
    // A failed read keeps the previous reading instead of dropping to zero.
    if (SDL_SensorGetData(static_cast<SDL_Sensor*>(sensor_), data, 3) == 0) {
      // SDL reports m/s² with +y up at rest; the engine reads g with y down at rest.
      reading_ = Vector3{data[0], data[1], data[2]} * (-1.0f / SDL_STANDARD_GRAVITY);
    }
  }
  // A shake replaces the sensor reading for this one frame; shakeNow_ is cleared at the next poll.
  state.acceleration = shakeNow_ ? Vector3{0, SHAKE_G, 0} : reading_;
  // Must follow the event loop, or this frame's touches would show up a frame late.
  touches_.Emit(state.touches);
}

void SdlInputSource::Handle(const void* raw, InputState& state) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
  switch (e.type) {
    case SDL_QUIT: quit_ = true; break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERFOREGROUND:
      pauseChanged_ = true;
      paused_ = e.type == SDL_APP_WILLENTERBACKGROUND;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_RESTORED) {
        bool minimised = e.window.event == SDL_WINDOWEVENT_MINIMIZED;
        // Minimising an app already marked as paused raises no second change.
        if (minimised != paused_) {
          paused_ = minimised;
          pauseChanged_ = true;
        }
      }
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && mouseDown_) {
        touches_.Cancel(MOUSE_FINGER);  // the button-up would go to another window
        mouseDown_ = false;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL also synthesises mouse events from touches; taking them would report one finger twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        // A press on the bars leaves mouseDown_ false, so the drag and release that follow are
        // ignored as well.
        if (!OnPicture(MousePoint(e.button.x, e.button.y))) break;
        touches_.Down(MOUSE_FINGER, MousePoint(e.button.x, e.button.y));
        mouseDown_ = true;
      } else if (mouseDown_) {
        touches_.Up(MOUSE_FINGER, MousePoint(e.button.x, e.button.y));
        mouseDown_ = false;
      }
      // The pointer position is updated even when no touch is down, so it follows the mouse
      // without a press.
      if (EventSystem* events = EventSystem::current()) events->SetPointerPosition(MousePoint(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      if (mouseDown_) touches_.Move(MOUSE_FINGER, MousePoint(e.motion.x, e.motion.y));
      if (EventSystem* events = EventSystem::current()) events->SetPointerPosition(MousePoint(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // A flipped wheel reports reversed signs; multiplying by -1 restores the usual direction.
      float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      // Adds up, since several wheel events can arrive within one frame.
      state.mouseScrollDelta += Vector2{e.wheel.preciseX, e.wheel.preciseY} * flip;
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The reverse case: touches that SDL synthesises from the mouse, which is already handled
      // above.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      Vector2 point = TouchPoint(e.tfinger.x, e.tfinger.y);
      // Only a landing on the picture may create a slot, so a finger that came down on the bars
      // stays ignored even if it slides onto the picture.
      int id = FingerFor(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN && OnPicture(point));
      if (id < 0) break;
      if (e.type == SDL_FINGERDOWN) {
        touches_.Down(id, point);
      } else if (e.type == SDL_FINGERMOTION) {
        touches_.Move(id, point);
      } else {
        touches_.Up(id, point);
        // The id is free at once. If a new finger takes it within the same poll, the tracker holds
        // that landing back until the next frame, after Ended has been shown.
        ForgetFinger(e.tfinger.touchId, e.tfinger.fingerId);
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      KeyCode key = MapKey(e.key.keysym.sym);
      if (key == KeyCode::None) break;
      if (e.type == SDL_KEYUP) {
        state.ReleaseKey(key);
        // Tests the held state rather than textInput_, because focus may have changed since the
        // press and Escape would otherwise stay held.
        if (key == KeyCode::Backspace && state.keysHeld.test(static_cast<std::size_t>(KeyCode::Escape))) {
          state.ReleaseKey(KeyCode::Escape);
        }
        break;
      }
      // Auto-repeat would set keysDown again while the key is merely held.
      if (e.key.repeat != 0) break;
      state.PressKey(key);
      // Outside a text field Backspace doubles as Escape, so Input::BackKeyDown sees it; inside
      // one it must only edit.
      if (key == KeyCode::Backspace && !textInput_) state.PressKey(KeyCode::Escape);
      if (key == KeyCode::S && !textInput_) shakeNow_ = true;
      break;
    }
    case SDL_TEXTINPUT:
      // Appends, because one frame may bring several text events.
      if (textInput_) state.inputString += e.text.text;
      break;
    default: break;
  }
}

}  // namespace engine
