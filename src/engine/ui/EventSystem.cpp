/*
 * Turns the frame's touches and wheel movement into calls on UI components. Process first records
 * what lies under every touch, then cancels fingers that vanished, and then passes each touch to
 * Dispatch, which uses Begin for a landing and Follow, with Finish at the end, for later phases.
 * Handlers can switch components off, move the selection or disable the event system itself, so
 * state is updated before they run and checked again afterwards. Of all enabled instances only the
 * front one acts.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiBehaviour.h"
#include "engine/ui/Widget.h"

namespace engine {

namespace {

// A function-local static is created on first use, so it does not depend on the initialization
// order of other files. This list also holds disabled instances, which ForgetTarget must reach.
std::vector<EventSystem*>& All() {
  static std::vector<EventSystem*> systems;
  return systems;
}

std::vector<EventSystem*>& Enabled() {
  static std::vector<EventSystem*> systems;
  return systems;
}

using Takes = bool (UiBehaviour::*)() const;

// The first live component from the hit widget's object upwards that takes this kind.
UiBehaviour* FindTaker(const Widget* hit, Takes takes) {
  if (hit == nullptr) return nullptr;
  // Walking up the parents lets a hit on a label find the control that contains it. On one object
  // the earlier component wins.
  for (const Transform* t = &hit->gameObject().transform(); t != nullptr; t = t->parent()) {
    const GameObject& object = t->gameObject();
    for (int i = 0; i < object.componentCount(); ++i) {
      Component* c = object.GetComponentAt(i);
      // The tag is what makes the static_cast below valid.
      if (!c->HasTag(Component::TAG_UI_BEHAVIOUR)) continue;
      auto* b = static_cast<UiBehaviour*>(c);
      if (b->isActiveAndEnabled() && (b->*takes)()) return b;
    }
  }
  return nullptr;
}

bool Live(const UiBehaviour* b) { return b != nullptr && b->isActiveAndEnabled(); }

}  // namespace

EventSystem::EventSystem() { All().push_back(this); }

// A copy is a fresh event system: no fingers, no selection.
EventSystem::EventSystem(const EventSystem& other)
    : ComponentOf<EventSystem>(other), dragThreshold(other.dragThreshold) {
  All().push_back(this);
}

EventSystem::~EventSystem() {
  std::erase(All(), this);
  std::erase(Enabled(), this);
}

// Enabling appends, so an instance that is switched off and on again goes to the back: with A and
// B enabled, toggling A makes B current.
EventSystem* EventSystem::current() { return Enabled().empty() ? nullptr : Enabled().front(); }

void EventSystem::OnEnable() { Enabled().push_back(this); }

void EventSystem::OnDisable() {
  // Leaves the list before cancelling, so handlers called by CancelAll no longer get this instance
  // from current().
  std::erase(Enabled(), this);
  CancelAll();
}

void EventSystem::ForgetTarget(const UiBehaviour* target) {
  for (EventSystem* es : All()) {
    if (es->selected_ == target) es->selected_ = nullptr;
    // scratch_ counts too, because cancelled fingers wait there while handlers run.
    for (std::vector<Pointer>* list : {&es->pointers_, &es->scratch_}) {
      for (Pointer& p : *list) {
        if (p.press == target) p.press = nullptr;
        if (p.drag == target) p.drag = nullptr;
      }
    }
    // Entries are blanked, not erased, since positions in hits_ must keep matching the touch list.
    for (Widget*& hit : es->hits_) {
      if (static_cast<const UiBehaviour*>(hit) == target) hit = nullptr;
    }
    if (static_cast<const UiBehaviour*>(es->scrollHit_) == target) es->scrollHit_ = nullptr;
  }
}

// ---- per frame ----------------------------------------------------------------------

void EventSystem::Process() {
  if (!isActiveAndEnabled() || current() != this) return;
  int frame = Time::frameCount();
  if (processedFrame_ == frame) return;
  // Marked before any handler runs, so a handler that asks about a touch gets the settled hits
  // instead of starting a second round.
  processedFrame_ = frame;

  // Every answer of this frame is settled before any control reacts, so a click that
  // changes the screen does not change what the other touches (or the game) are told.
  // Without touches or a wheel turn nothing is hit-tested: the layout waits for the drawing.
  const std::vector<Touch>& touches = Input::touches();
  const bool wheel = Input::mouseScrollDelta() != Vector2::zero();
  hits_.clear();
  scrollHit_ = nullptr;
  // Remaining pointers_ keep the frame going even without touches, because their fingers have
  // vanished and must be cancelled.
  if (touches.empty() && !wheel && pointers_.empty()) return;  // most frames: nothing to route
  if (!touches.empty() || (wheel && pointerPositionKnown_)) RebuildCanvasLayouts(scene());
  for (const Touch& t : touches) hits_.push_back(RaycastUi(scene(), t.position));
  // The wheel scrolls what lies under the pointer where the touches leave it.
  if (wheel && (pointerPositionKnown_ || !touches.empty())) {
    scrollHit_ = RaycastUi(scene(), touches.empty() ? pointerPosition_ : touches.back().position);
  }

  CancelPointersNotIn(touches);
  // A handler may disable this event system, which ends the loop. Hits are read one at a time so
  // that an entry blanked by ForgetTarget arrives as null.
  for (std::size_t i = 0; i < touches.size() && isActiveAndEnabled(); ++i) {
    Dispatch(touches[i], static_cast<int>(i), hits_[i]);
  }
  if (isActiveAndEnabled()) ProcessScroll();
}

void EventSystem::OnWillRender() {
  if (current() == this) RebuildCanvasLayouts(scene());
}

bool EventSystem::IsPointerOverGameObject(int pointerIndex) {
  EventSystem* active = current();
  // Any instance can be asked; the current one answers, as it alone has this frame's hits.
  if (active != nullptr && active != this) return active->IsPointerOverGameObject(pointerIndex);
  return HitForPointer(pointerIndex) != nullptr;
}

Widget* EventSystem::HitForPointer(int pointerIndex) {
  Process();
  // Process returns early for an instance that is inactive or not current, and hits_ may then stem
  // from an older frame.
  if (processedFrame_ != Time::frameCount()) return nullptr;
  if (pointerIndex < 0 || pointerIndex >= static_cast<int>(hits_.size())) return nullptr;
  return hits_[static_cast<std::size_t>(pointerIndex)];
}

Widget* EventSystem::RaycastAt(Vector2 screenPoint) {
  // Lays out and tests afresh, so unlike HitForPointer it sees changes made during this frame.
  RebuildCanvasLayouts(scene());
  return RaycastUi(scene(), screenPoint);
}

void EventSystem::SetSelected(UiBehaviour* target) {
  if (target == selected_) return;
  UiBehaviour* old = selected_;
  // Set before OnDeselect, so a component that reacts by checking or clearing the selection finds
  // it already moved.
  selected_ = target;
  if (Live(old)) old->OnDeselect();
  // OnDeselect may have selected something else; the intended target is then not told.
  if (selected_ == target && Live(target)) target->OnSelect();
}

void EventSystem::SetPointerPosition(Vector2 screenPoint) {
  pointerPosition_ = screenPoint;
  pointerPositionKnown_ = true;
}

// ---- fingers ------------------------------------------------------------------------

EventSystem::Pointer* EventSystem::FindPointer(int fingerId) {
  for (Pointer& p : pointers_) {
    if (p.fingerId == fingerId) return &p;
  }
  return nullptr;
}

void EventSystem::Dispatch(const Touch& touch, int index, Widget* hit) {
  PointerEvent e;
  e.pointerIndex = index;
  e.fingerId = touch.fingerId;
  e.position = touch.position;
  e.pressPosition = touch.position;
  e.hit = hit;
  SetPointerPosition(touch.position);

  if (touch.phase == TouchPhase::Began) {
    Begin(touch, e, hit);
    return;
  }
  Pointer* found = FindPointer(touch.fingerId);
  if (found == nullptr) return;  // landed while no event system listened
  // Handlers may change the pointer list; work on a copy and put it back afterwards.
  Pointer p = *found;
  bool ending = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
  // A lifting finger leaves the list before its handlers run, so a cancel they trigger does not
  // finish it twice. A moving finger is written back only if it is still listed, so one cancelled
  // meanwhile stays gone.
  if (ending) std::erase_if(pointers_, [&](const Pointer& q) { return q.fingerId == touch.fingerId; });
  Follow(p, e);
  if (ending) {
    Finish(p, e, hit, touch.phase == TouchPhase::Canceled);
  } else if (Pointer* back = FindPointer(touch.fingerId)) {
    *back = p;
  }
}

void EventSystem::Begin(const Touch& touch, PointerEvent& e, Widget* hit) {
  // The same finger id landed again without its end being seen here: the old press is released as
  // cancelled, without a click.
  if (Pointer* stale = FindPointer(touch.fingerId)) {
    Pointer old = *stale;
    std::erase_if(pointers_, [&](const Pointer& q) { return q.fingerId == touch.fingerId; });
    Finish(old, e, nullptr, true);
  }
  Pointer p;
  p.fingerId = touch.fingerId;
  // The two searches are separate, so a button can take the press while a scroll area around it
  // takes the drag.
  p.press = FindTaker(hit, &UiBehaviour::HandlesPress);
  p.drag = FindTaker(hit, &UiBehaviour::HandlesDrag);
  p.pressPosition = touch.position;
  p.lastPosition = touch.position;
  pointers_.push_back(p);
  // A press on nothing passes null and so clears the selection, which is how a focused text field
  // loses its focus.
  SetSelected(p.press);
  if (Live(p.press)) p.press->OnPointerDown(e);
}

void EventSystem::Follow(Pointer& p, PointerEvent& e) {
  e.pressPosition = p.pressPosition;
  e.delta = e.position - p.lastPosition;
  // Distance is measured from the landing point, not per frame: with a threshold of 10, two moves
  // of 6 in one direction start the drag on the second. Once started, it lasts even if the finger
  // returns.
  if (!p.dragging && Live(p.drag) && Vector2::Distance(e.position, p.pressPosition) >= dragThreshold) {
    p.dragging = true;
    if (p.press != nullptr && p.press != p.drag) {
      // The drag takes the finger: the pressed control lets go without a click.
      if (Live(p.press)) p.press->OnPointerUp(e);
      p.press = nullptr;
    }
    p.drag->OnBeginDrag(e);
  }
  if (p.dragging && Live(p.drag) && e.delta != Vector2::zero()) p.drag->OnDrag(e);
  p.lastPosition = e.position;
}

void EventSystem::Finish(Pointer& p, PointerEvent& e, Widget* hit, bool canceled) {
  if (UiBehaviour* press = p.press; press != nullptr) {
    if (Live(press)) press->OnPointerUp(e);
    // The lift must lead to the same press-taker, not the same widget, so pressing a button's
    // label and lifting over its background is a click. OnPointerUp may have switched the control
    // off, hence the second check.
    if (!canceled && Live(press) && FindTaker(hit, &UiBehaviour::HandlesPress) == press) press->OnPointerClick(e);
  }
  if (p.dragging && Live(p.drag)) p.drag->OnEndDrag(e);
}

void EventSystem::CancelPointersNotIn(const std::vector<Touch>& touches) {
  scratch_.clear();
  // Only collects the vanished fingers; calling handlers from inside the predicate would let them
  // change pointers_ during the erase.
  std::erase_if(pointers_, [&](const Pointer& p) {
    bool present = std::any_of(touches.begin(), touches.end(),
                               [&](const Touch& t) { return t.fingerId == p.fingerId; });
    if (!present) scratch_.push_back(p);
    return !present;
  });
  for (std::size_t i = 0; i < scratch_.size(); ++i) {
    PointerEvent e;
    e.fingerId = scratch_[i].fingerId;
    // A vanished finger has no position this frame, so its last known one is reported.
    e.position = scratch_[i].lastPosition;
    Pointer p = scratch_[i];
    Finish(p, e, nullptr, true);
  }
  scratch_.clear();
}

void EventSystem::CancelAll() {
  // No finger is in an empty list, so each one counts as vanished.
  std::vector<Touch> none;
  CancelPointersNotIn(none);
}

void EventSystem::ProcessScroll() {
  Vector2 wheel = Input::mouseScrollDelta();
  if (wheel == Vector2::zero() || !pointerPositionKnown_) return;
  // The widget under the pointer when the frame began, like the touches' hits.
  UiBehaviour* taker = FindTaker(scrollHit_, &UiBehaviour::HandlesScroll);
  if (!Live(taker)) return;
  PointerEvent e;
  e.position = pointerPosition_;
  e.pressPosition = pointerPosition_;
  e.scrollDelta = wheel;
  taker->OnScroll(e);
}

}  // namespace engine
