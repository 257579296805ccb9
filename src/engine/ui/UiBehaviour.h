#pragma once
#include "engine/scene/Component.h"
#include "engine/scene/Vector.h"

namespace engine {

class Widget;

// What a control learns about one finger. Positions are screen pixels, origin bottom-left.
struct PointerEvent {
  int pointerIndex = -1;  // index of the touch in this frame's touch list
  int fingerId = -1;
  Vector2 position;
  Vector2 pressPosition;  // where the finger landed
  Vector2 delta;  // movement since the last event of this finger
  Vector2 scrollDelta;  // mouse wheel, for OnScroll
  Widget* hit = nullptr;  // topmost widget under position (nullptr: none)
};

// Base of every user-interface component. The event system walks from the widget under a
// finger up through its ancestors and gives each kind of event to the first live component
// that takes it (Handles…), so a label inside a button, or a button row inside a scroll
// list, behaves as the player expects.
class UiBehaviour : public Component {
 public:
  ~UiBehaviour() override;

  virtual bool HandlesPress() const { return false; }  // down, up, click
  virtual bool HandlesDrag() const { return false; }  // begin, drag, end
  virtual bool HandlesScroll() const { return false; }  // mouse wheel

  virtual void OnPointerDown(const PointerEvent& e) { (void)e; }
  virtual void OnPointerUp(const PointerEvent& e) { (void)e; }
  // The finger landed and lifted over this component, and no drag took it away.
  virtual void OnPointerClick(const PointerEvent& e) { (void)e; }
  virtual void OnBeginDrag(const PointerEvent& e) { (void)e; }
  virtual void OnDrag(const PointerEvent& e) { (void)e; }
  virtual void OnEndDrag(const PointerEvent& e) { (void)e; }
  virtual void OnScroll(const PointerEvent& e) { (void)e; }
  // The event system's selection moved to or away from this component (a press lands on
  // it, or elsewhere).
  virtual void OnSelect() {}
  virtual void OnDeselect() {}

 protected:
  UiBehaviour() { AddTag(TAG_UI_BEHAVIOUR); }
  UiBehaviour(const UiBehaviour&) = default;
};

}  // namespace engine
