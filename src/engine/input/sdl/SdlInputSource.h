#pragma once
#include <cstdint>
#include <vector>

#include "engine/input/InputSource.h"
#include "engine/input/TouchTracker.h"
#include "engine/render/sdl/WindowViewport.h"

namespace engine {

// Input from SDL's event queue, for the window. Each Poll drains the queue:
//   - the left mouse button is finger 0 (down, drag, up); the mouse position is also the
//     event system's pointer, so the wheel scrolls what lies under it;
//   - touch-screen fingers are fingers 1, 2, … in the order they land;
//   - keys go down and up in the engine's numbering (repeats are not new presses);
//     Escape and Left Arrow are the back key, and so is Backspace while no text field is
//     being typed into;
//   - while a text field is focused SDL text input is on and the typed text arrives;
//   - S (while not typing) gives one shake reading of 2 g for one frame;
//   - the accelerometer, where SDL has one, in g (the phone convention: upright at rest reads
//     (0, -1, 0)); otherwise the reading stays as it was (zero).
// Positions are mapped through the window's viewport into screen pixels (origin bottom-left).
// It needs only SDL's event subsystem; a window (video) is optional.
class SdlInputSource : public InputSource {
 public:
  static constexpr float SHAKE_G = 2;

  SdlInputSource();
  ~SdlInputSource() override;
  SdlInputSource(const SdlInputSource&) = delete;
  SdlInputSource& operator=(const SdlInputSource&) = delete;

  // Where the picture sits in the window; without one, positions are taken as pixels of a
  // picture filling the window, flipped by the Screen height.
  void SetViewport(const WindowViewport& viewport) {
    viewport_ = viewport;
    hasViewport_ = true;
  }

  void Poll(InputState& state) override;

  // The window was closed or the system asked the game to quit.
  bool quitRequested() const { return quit_; }
  // The app went to the background (true) or came back (false) since the last call: the
  // engine should pause. Empty when nothing changed.
  bool TakePauseChange(bool& paused);
  bool hasAccelerometer() const { return sensor_ != nullptr; }
  bool textInputActive() const { return textInput_; }

 private:
  void Handle(const void* event, InputState& state);
  void UpdateTextInput();
  int FingerFor(std::int64_t touchId, std::int64_t fingerId, bool create);
  void ForgetFinger(std::int64_t touchId, std::int64_t fingerId);
  Vector2 MousePoint(int x, int y) const;
  Vector2 TouchPoint(float nx, float ny) const;
  bool OnPicture(Vector2 screen) const;

  struct FingerSlot {
    std::int64_t touchId;
    std::int64_t fingerId;
    int id;
  };

  TouchTracker touches_;
  std::vector<FingerSlot> fingers_;
  WindowViewport viewport_;
  bool hasViewport_ = false;
  bool mouseDown_ = false;
  bool quit_ = false;
  bool pauseChanged_ = false;
  bool paused_ = false;
  bool textInput_ = false;
  bool shakeNow_ = false;
  bool eventsStarted_ = false;
  bool sensorsStarted_ = false;
  void* sensor_ = nullptr;  // SDL_Sensor*
  Vector3 reading_;  // the last accelerometer reading
};

}  // namespace engine
