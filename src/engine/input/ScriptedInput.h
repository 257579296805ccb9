#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputSource.h"
#include "engine/input/TouchTracker.h"

namespace engine {

// Input for tests: script what happens before the next frame, then step the engine.
//   input.TouchDown(0, {100, 200});  engine.Frame(dt);   // finger 0 Began
//   input.Move(0, {120, 200});       engine.Frame(dt);   // Moved
//                                    engine.Frame(dt);   // Stationary
//   input.Up(0);                     engine.Frame(dt);   // Ended
// Positions are screen pixels, origin bottom-left. Phases follow TouchTracker.
class ScriptedInput : public InputSource {
 public:
  void TouchDown(int fingerId, Vector2 screenPoint) { touches_.Down(fingerId, screenPoint); }
  void Move(int fingerId, Vector2 screenPoint) { touches_.Move(fingerId, screenPoint); }
  void Up(int fingerId) { touches_.Up(fingerId); }
  void Up(int fingerId, Vector2 screenPoint) { touches_.Up(fingerId, screenPoint); }
  void Cancel(int fingerId) { touches_.Cancel(fingerId); }
  // Down now, up by itself a frame later.
  void Tap(int fingerId, Vector2 screenPoint) {
    TouchDown(fingerId, screenPoint);
    Up(fingerId);
  }

  // Down in the next frame and up in the one after.
  void PressKey(KeyCode key) { pressed_.push_back(key); }
  void HoldKey(KeyCode key) { held_.push_back(key); }
  void ReleaseKey(KeyCode key) { released_.push_back(key); }

  void SetAcceleration(Vector3 g) { acceleration_ = g; }
  void TypeText(std::string_view text) { text_ += text; }
  void Scroll(Vector2 delta) { scroll_ += delta; }

  void Poll(InputState& state) override;

 private:
  TouchTracker touches_;
  std::vector<KeyCode> pressed_;
  std::vector<KeyCode> held_;
  std::vector<KeyCode> released_;
  std::vector<KeyCode> autoRelease_;
  Vector3 acceleration_;
  Vector2 scroll_;
  std::string text_;
};

}  // namespace engine
