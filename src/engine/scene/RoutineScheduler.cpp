#include "engine/scene/RoutineScheduler.h"

#include <algorithm>

#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// Frame times are sums of doubles; a wait of 0.5 s over five 0.1 s frames must not slip a
// frame because the sum lands a hair below 0.5.
constexpr double TIME_EPSILON = 1e-9;

}  // namespace

RoutineScheduler::~RoutineScheduler() { StopAll(); }

bool RoutineScheduler::Due(const Entry& entry, int frame, double gameTime, double realTime) {
  if (frame <= entry.waitFrame) return false;
  switch (entry.waitKind) {
    case Routine::WaitKind::NextFrame: return true;
    case Routine::WaitKind::GameTime: return gameTime + TIME_EPSILON >= entry.waitUntil;
    case Routine::WaitKind::RealTime: return realTime + TIME_EPSILON >= entry.waitUntil;
    case Routine::WaitKind::None: return true;
  }
  return true;
}

void RoutineScheduler::NoteWait(const Entry& entry) {
  switch (entry.waitKind) {
    case Routine::WaitKind::GameTime: earliestGameTime_ = std::min(earliestGameTime_, entry.waitUntil); break;
    case Routine::WaitKind::RealTime: earliestRealTime_ = std::min(earliestRealTime_, entry.waitUntil); break;
    case Routine::WaitKind::NextFrame:
    case Routine::WaitKind::None: earliestFrameWait_ = std::min(earliestFrameWait_, entry.waitFrame); break;
  }
}

void RoutineScheduler::Link(std::uint32_t index, GameObject& object) {
  Slot& slot = slots_[index];
  slot.previousOnObject = NO_SLOT;
  slot.nextOnObject = object.firstRoutine_;
  if (slot.nextOnObject != NO_SLOT) slots_[slot.nextOnObject].previousOnObject = index;
  object.firstRoutine_ = index;
}

void RoutineScheduler::Unlink(std::uint32_t index) {
  Slot& slot = slots_[index];
  if (slot.previousOnObject != NO_SLOT) {
    slots_[slot.previousOnObject].nextOnObject = slot.nextOnObject;
  } else {
    slot.object->firstRoutine_ = slot.nextOnObject;
  }
  if (slot.nextOnObject != NO_SLOT) slots_[slot.nextOnObject].previousOnObject = slot.previousOnObject;
  slot.previousOnObject = NO_SLOT;
  slot.nextOnObject = NO_SLOT;
}

RoutineHandle RoutineScheduler::Start(Routine routine, Component& owner) {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.handle = routine.Release();
  slot.owner = &owner;
  slot.object = &owner.gameObject();
  slot.live = true;
  slot.executing = false;
  slot.stopRequested = false;
  ++slot.object->routineCount_;
  Link(index, *slot.object);
  ++running_;
  RoutineHandle handle{index, slot.generation};
  slot.entry = static_cast<std::uint32_t>(order_.size());
  order_.push_back({0, 0, index, slot.generation, Routine::WaitKind::None});
  Resume(index);
  return handle;
}

bool RoutineScheduler::Matches(RoutineHandle handle) const {
  return handle.valid() && handle.slot < slots_.size() && slots_[handle.slot].live &&
         slots_[handle.slot].generation == handle.generation;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  return Matches(handle) && !slots_[handle.slot].stopRequested;
}

const Component* RoutineScheduler::OwnerOf(RoutineHandle handle) const {
  return Matches(handle) ? slots_[handle.slot].owner : nullptr;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (Matches(handle)) StopSlot(handle.slot);
}

void RoutineScheduler::StopSlot(std::uint32_t index) {
  Slot& slot = slots_[index];
  // A routine cannot be destroyed while it runs (it stopped itself, or switched off its
  // own object): it ends at its next wait instead.
  if (slot.executing) {
    slot.stopRequested = true;
  } else {
    Free(index);
  }
}

void RoutineScheduler::StopOwnedBy(const Component& owner) { StopOnObjectOwnedBy(owner.gameObject(), &owner); }

void RoutineScheduler::StopOnObject(const GameObject& object) { StopOnObjectOwnedBy(object, nullptr); }

void RoutineScheduler::StopOnObjectOwnedBy(const GameObject& object, const Component* owner) {
  // Each time the lowest slot past the last one stopped: stopping runs the routine's
  // destructors, which may stop or start others, so the short list is read afresh.
  std::uint32_t last = 0;
  bool first = true;
  for (;;) {
    std::uint32_t next = NO_SLOT;
    for (std::uint32_t i = object.firstRoutine_; i != NO_SLOT; i = slots_[i].nextOnObject) {
      const Slot& slot = slots_[i];
      if ((first || i > last) && i < next && (owner == nullptr || slot.owner == owner)) next = i;
    }
    if (next == NO_SLOT) return;
    last = next;
    first = false;
    StopSlot(next);
  }
}

void RoutineScheduler::StopAll() {
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].live) StopSlot(i);
  }
}

void RoutineScheduler::Free(std::uint32_t index) {
  // Bookkeeping first: destroying the frame runs the routine's destructors, which may
  // start or stop routines and so grow the slot table.
  Routine::Handle handle;
  {
    Slot& slot = slots_[index];
    handle = slot.handle;
    --slot.object->routineCount_;
    Unlink(index);
    slot.handle = {};
    slot.owner = nullptr;
    slot.object = nullptr;
    slot.live = false;
    slot.stopRequested = false;
    if (++slot.generation == 0) slot.generation = 1;
  }
  --running_;
  freeSlots_.push_back(index);
  dirty_ = true;
  handle.destroy();
}

void RoutineScheduler::Resume(std::uint32_t index) {
  Routine::Handle handle = slots_[index].handle;
  slots_[index].executing = true;
  handle.promise().leaf.resume();  // the innermost of a nest of routines
  Slot& slot = slots_[index];  // the table may have grown meanwhile
  slot.executing = false;
  if (handle.done() || slot.stopRequested) {
    std::exception_ptr error = handle.promise().error;
    Free(index);
    if (error) std::rethrow_exception(error);
    return;
  }
  const Routine::promise_type& wait = handle.promise().leaf.promise();
  Entry& entry = order_[slot.entry];
  entry.waitKind = wait.waitKind;
  entry.waitFrame = wait.waitFrame;
  entry.waitUntil = wait.waitUntil;
  NoteWait(entry);
}

void RoutineScheduler::ResumeDue() {
  int frame = Time::frameCount();
  double gameTime = Time::time();
  double realTime = Time::unscaledTime();
  // The tests of Due against the earliest waits: when they fail, every routine's fails.
  const bool anyDue = frame > earliestFrameWait_ || gameTime + TIME_EPSILON >= earliestGameTime_ ||
                      realTime + TIME_EPSILON >= earliestRealTime_;
  if (anyDue) ResumeEach(frame, gameTime, realTime);
  if (dirty_) {
    std::erase_if(order_, [this](const Entry& e) {
      const Slot& s = slots_[e.slot];
      return !s.live || s.generation != e.generation;
    });
    for (std::uint32_t i = 0; i < order_.size(); ++i) slots_[order_[i].slot].entry = i;
    dirty_ = false;
  }
}

void RoutineScheduler::ResumeEach(int frame, double gameTime, double realTime) {
  // Found again over the walk: every live routine is either noted as it waits on or resumed,
  // and a resumed one notes its next wait.
  earliestGameTime_ = std::numeric_limits<double>::infinity();
  earliestRealTime_ = std::numeric_limits<double>::infinity();
  earliestFrameWait_ = std::numeric_limits<int>::max();
  // By index: routines started during the pass are appended and looked at too, but their
  // waits began this frame, so they wait for the next one.
  for (std::size_t i = 0; i < order_.size(); ++i) {
    const Entry entry = order_[i];
    // Most routines wait: their waits are asked first, their slots and owners only when one
    // is over. A stale entry's wait only makes the earliest waits earlier, which is safe.
    if (!Due(entry, frame, gameTime, realTime)) {
      NoteWait(entry);
      continue;
    }
    const Slot& slot = slots_[entry.slot];
    if (!slot.live || slot.generation != entry.generation || slot.stopRequested) continue;
    if (slot.owner->isBeingDestroyed()) {
      NoteWait(entry);
      continue;
    }
    try {
      Resume(entry.slot);
    } catch (...) {
      // The walk stops short of noting the rest: the next frame walks them all.
      earliestFrameWait_ = std::numeric_limits<int>::min();
      throw;
    }
  }
}

}  // namespace engine
