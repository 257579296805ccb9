#include "engine/scene/RoutineScheduler.h"

#include <algorithm>

#include "engine/runtime/Time.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

// Frame times are sums of doubles; a wait of 0.5 s over five 0.1 s frames must not slip a
// frame because the sum lands a hair below 0.5.
constexpr double TIME_EPSILON = 1e-9;

bool Due(const Routine::promise_type& p, int frame, double gameTime, double realTime) {
  if (frame <= p.waitFrame) return false;
  switch (p.waitKind) {
    case Routine::WaitKind::NextFrame: return true;
    case Routine::WaitKind::GameTime: return gameTime + TIME_EPSILON >= p.waitUntil;
    case Routine::WaitKind::RealTime: return realTime + TIME_EPSILON >= p.waitUntil;
    case Routine::WaitKind::None: return true;
  }
  return true;
}

}  // namespace

RoutineScheduler::~RoutineScheduler() { StopAll(); }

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
  ++running_;
  RoutineHandle handle{index, slot.generation};
  order_.push_back({index, slot.generation});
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

void RoutineScheduler::StopOwnedBy(const Component& owner) {
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].live && slots_[i].owner == &owner) StopSlot(i);
  }
}

void RoutineScheduler::StopOnObject(const GameObject& object) {
  for (std::uint32_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].live && slots_[i].object == &object) StopSlot(i);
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
  }
}

void RoutineScheduler::ResumeDue() {
  int frame = Time::frameCount();
  double gameTime = Time::time();
  double realTime = Time::unscaledTime();
  // By index: routines started during the pass are appended and looked at too, but their
  // waits began this frame, so they wait for the next one.
  for (std::size_t i = 0; i < order_.size(); ++i) {
    Entry entry = order_[i];
    const Slot& slot = slots_[entry.slot];
    if (!slot.live || slot.generation != entry.generation || slot.stopRequested) continue;
    // Most routines wait: their waits are asked first, their owners only when one is over.
    if (!Due(slot.handle.promise().leaf.promise(), frame, gameTime, realTime)) continue;
    if (slot.owner->isBeingDestroyed()) continue;
    Resume(entry.slot);
  }
  if (dirty_) {
    std::erase_if(order_, [this](const Entry& e) {
      const Slot& s = slots_[e.slot];
      return !s.live || s.generation != e.generation;
    });
    dirty_ = false;
  }
}

}  // namespace engine
