#pragma once
#include <vector>

#include "engine/input/Touch.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiTraversal.h"

namespace engine {

class UiBehaviour;
class Widget;

// Routes each frame's touches to the user interface and answers whether a touch is over it.
//
// Once per frame (Process) it lays out the canvases, finds for every touch (and for the
// wheel) the topmost raycast-target widget under it (topmost canvas layer first, then the
// later sibling), and then delivers the events: a landing finger presses the first press-taker from the hit
// widget upwards (and moves the selection there); moving beyond dragThreshold starts a
// drag on the first drag-taker, which takes the finger from a different press-taker (no
// click then); lifting releases, and clicks when the lift is over the same press-taker.
// The mouse wheel goes to the scroll-taker under the pointer's last position.
//
// The canvases are laid out when a touch is hit-tested and before each drawn frame (here, so
// that a frame the NullRenderer draws has its rects in place too), not in the other frames.
//
// Order in the frame: Process runs in this component's Update and also on the first
// IsPointerOverGameObject call of a frame, whichever comes first. So the game's touch scan,
// which asks before it acts, always sees the controls' answers, and physics taps (after the
// updates) come later still. Compose the EventSystem as the scene's first component so that
// clicks are handled before any other Update. Process is idempotent within a frame and may
// also be called from an engine hook.
class EventSystem : public ComponentOf<EventSystem> {
 public:
  // Finger travel (screen pixels) before a press becomes a drag.
  float dragThreshold = 10;

  EventSystem();
  EventSystem(const EventSystem& other);
  ~EventSystem() override;

  // The first enabled event system (in the order they were enabled), else nullptr.
  static EventSystem* current();

  void Process();

  // Whether touch number pointerIndex of this frame's touch list is over a raycast-target
  // widget of an active canvas. False for an index out of range.
  bool IsPointerOverGameObject(int pointerIndex);
  // The topmost raycast-target widget under a screen point now, else nullptr.
  Widget* RaycastAt(Vector2 screenPoint);
  // This frame's hit for touch pointerIndex (after Process), else nullptr.
  Widget* HitForPointer(int pointerIndex);

  UiBehaviour* currentSelected() const { return selected_; }
  // Moves the selection; the old one gets OnDeselect, the new one OnSelect.
  void SetSelected(UiBehaviour* target);

  // Where the mouse hovers (the window reports it); the wheel scrolls what lies under it.
  // Touches update it too.
  void SetPointerPosition(Vector2 screenPoint);

  // Called when a UI component is destroyed: no event system keeps a pointer to it.
  static void ForgetTarget(const UiBehaviour* target);

 protected:
  void Update() override { Process(); }
  void OnWillRender() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Pointer {
    int fingerId = -1;
    UiBehaviour* press = nullptr;
    UiBehaviour* drag = nullptr;
    Vector2 pressPosition;
    Vector2 lastPosition;
    bool dragging = false;
  };

  void Dispatch(const Touch& touch, int index, Widget* hit);
  void Begin(const Touch& touch, PointerEvent& e, Widget* hit);
  void Follow(Pointer& p, PointerEvent& e);
  void Finish(Pointer& p, PointerEvent& e, Widget* hit, bool canceled);
  void CancelPointersNotIn(const std::vector<Touch>& touches);
  void CancelAll();
  void ProcessScroll();
  Pointer* FindPointer(int fingerId);

  std::vector<Widget*> hits_;
  Widget* scrollHit_ = nullptr;  // this frame's widget under the pointer, when the wheel turned
  std::vector<Pointer> pointers_;
  std::vector<Pointer> scratch_;
  UiBehaviour* selected_ = nullptr;
  Vector2 pointerPosition_;
  bool pointerPositionKnown_ = false;
  int processedFrame_ = -1;
};

}  // namespace engine
