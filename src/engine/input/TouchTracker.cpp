#include "engine/input/TouchTracker.h"

#include <algorithm>

namespace engine {

void TouchTracker::Up(int fingerId) { events_.push_back({Kind::Up, fingerId, {}, true}); }

void TouchTracker::Clear() {
  events_.clear();
  fingers_.clear();
}

TouchTracker::Finger* TouchTracker::FindFinger(int id) {
  for (Finger& f : fingers_) {
    if (f.id == id) return &f;
  }
  return nullptr;
}

bool TouchTracker::Apply(const Event& e) {
  Finger* f = FindFinger(e.fingerId);
  bool endedNow = f != nullptr && (f->phase == TouchPhase::Ended || f->phase == TouchPhase::Canceled);
  switch (e.kind) {
    case Kind::Down:
      if (endedNow) return false;  // lifted and landed again: the new touch begins next frame
      if (f == nullptr) {
        fingers_.push_back({e.fingerId, e.position, e.position, TouchPhase::Began});
        return true;
      }
      [[fallthrough]];
    case Kind::Move:
      if (f == nullptr || endedNow) return true;
      f->position = e.position;
      if (f->phase != TouchPhase::Began) {
        f->phase = f->position == f->frameStart ? TouchPhase::Stationary : TouchPhase::Moved;
      }
      return true;
    case Kind::Up:
    case Kind::Cancel:
      if (f == nullptr || endedNow) return true;
      if (f->phase == TouchPhase::Began) return false;  // show the landing for one frame first
      if (!e.keepPosition) f->position = e.position;
      f->phase = e.kind == Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      return true;
  }
  return true;
}

void TouchTracker::Emit(std::vector<Touch>& out) {
  std::erase_if(fingers_,
                [](const Finger& f) { return f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled; });
  for (Finger& f : fingers_) {
    f.phase = TouchPhase::Stationary;
    f.frameStart = f.position;
  }
  // Events kept back for the next frame keep their order; once one event of a finger is
  // kept back, the later ones of that finger are too.
  scratch_.clear();
  for (const Event& e : events_) {
    bool blocked = std::any_of(scratch_.begin(), scratch_.end(),
                               [&](const Event& held) { return held.fingerId == e.fingerId; });
    if (blocked || !Apply(e)) scratch_.push_back(e);
  }
  events_.swap(scratch_);
  for (const Finger& f : fingers_) {
    Vector2 delta = f.phase == TouchPhase::Began ? Vector2{} : f.position - f.frameStart;
    out.push_back({f.id, f.position, delta, f.phase});
  }
}

}  // namespace engine
