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

bool RoutineScheduler::Stale(std::uint32_t index, std::uint32_t generation) const {
  const Slot& slot = slots_[index];
  return !slot.live || slot.generation != generation;
}

void RoutineScheduler::Queue(std::uint32_t index, const Routine::promise_type& wait) {
  Slot& slot = slots_[index];
  slot.waitFrame = wait.waitFrame;
  Requeue({wait.waitUntil, slot.sequence, wait.waitFrame, index, slot.generation, wait.waitKind});
  // Tickets of routines stopped before their waits ended are dropped when met; a routine
  // stopped again and again while it waits long must not grow the queues without end.
  const std::size_t queued = frameWaits_.size() + gameWaits_.size() + realWaits_.size();
  if (queued > 2 * running_ + 64) DropStaleTickets();
}

void RoutineScheduler::Requeue(const Ticket& ticket) {
  switch (ticket.kind) {
    case Routine::WaitKind::GameTime:
      gameWaits_.push_back({ticket.waitUntil, ticket.slot, ticket.generation});
      std::push_heap(gameWaits_.begin(), gameWaits_.end(), Later{});
      break;
    case Routine::WaitKind::RealTime:
      realWaits_.push_back({ticket.waitUntil, ticket.slot, ticket.generation});
      std::push_heap(realWaits_.begin(), realWaits_.end(), Later{});
      break;
    case Routine::WaitKind::NextFrame:
    case Routine::WaitKind::None: frameWaits_.push_back(ticket); break;
  }
}

// Room for a busy scene's routines from the first start, so the queues do not grow in play.
void RoutineScheduler::ReserveQueues() {
  constexpr std::size_t TIMED = 256;
  constexpr std::size_t OTHERS = 64;
  gameWaits_.reserve(TIMED);
  realWaits_.reserve(OTHERS);
  frameWaits_.reserve(OTHERS);
  due_.reserve(OTHERS);
  putBack_.reserve(OTHERS);
}

void RoutineScheduler::DropStaleTickets() {
  auto stale = [this](const auto& t) { return Stale(t); };
  std::erase_if(frameWaits_, stale);
  for (std::vector<TimedTicket>* heap : {&gameWaits_, &realWaits_}) {
    std::erase_if(*heap, stale);
    std::make_heap(heap->begin(), heap->end(), Later{});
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
  if (slots_.empty()) ReserveQueues();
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
  slot.sequence = nextSequence_++;
  RoutineHandle handle{index, slot.generation};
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
  Queue(index, handle.promise().leaf.promise());
}

void RoutineScheduler::ResumeDue() {
  CollectDue(Time::frameCount(), Time::time(), Time::unscaledTime());
  ResumeCollected();
}

// Into due_, in start order: the routines whose waits are over. A routine started or resumed
// while they run waits from this frame on, so the frame's due ones are known before.
void RoutineScheduler::CollectDue(int frame, double gameTime, double realTime) {
  due_.clear();
  putBack_.clear();
  std::size_t kept = 0;
  for (const Ticket& ticket : frameWaits_) {
    if (Stale(ticket)) continue;
    if (frame > ticket.waitFrame) {
      due_.push_back(ticket);
    } else {
      frameWaits_[kept++] = ticket;
    }
  }
  frameWaits_.resize(kept);
  CollectTimed(gameWaits_, Routine::WaitKind::GameTime, gameTime, frame);
  CollectTimed(realWaits_, Routine::WaitKind::RealTime, realTime, frame);
  for (const Ticket& ticket : putBack_) Requeue(ticket);
  putBack_.clear();
  if (due_.size() > 1) {
    std::sort(due_.begin(), due_.end(), [](const Ticket& a, const Ticket& b) { return a.sequence < b.sequence; });
  }
}

void RoutineScheduler::CollectTimed(std::vector<TimedTicket>& heap, Routine::WaitKind kind, double now, int frame) {
  while (!heap.empty() && now + TIME_EPSILON >= heap.front().waitUntil) {
    std::pop_heap(heap.begin(), heap.end(), Later{});
    const TimedTicket timed = heap.back();
    heap.pop_back();
    if (Stale(timed)) continue;
    const Slot& slot = slots_[timed.slot];
    const Ticket ticket{timed.waitUntil, slot.sequence, slot.waitFrame, timed.slot, timed.generation, kind};
    (frame > ticket.waitFrame ? due_ : putBack_).push_back(ticket);
  }
}

void RoutineScheduler::ResumeCollected() {
  for (std::size_t i = 0; i < due_.size(); ++i) {
    const Ticket ticket = due_[i];
    // An earlier one of the frame may have stopped it, or marked its owner for destruction.
    if (Stale(ticket) || slots_[ticket.slot].stopRequested) continue;
    if (slots_[ticket.slot].owner->isBeingDestroyed()) {
      putBack_.push_back(ticket);
      continue;
    }
    try {
      Resume(ticket.slot);
    } catch (...) {
      // The rest of the frame's due ones wait on, due at the next frame.
      for (std::size_t j = i + 1; j < due_.size(); ++j) putBack_.push_back(due_[j]);
      for (const Ticket& kept : putBack_) Requeue(kept);
      due_.clear();
      putBack_.clear();
      throw;
    }
  }
  due_.clear();
  for (const Ticket& ticket : putBack_) Requeue(ticket);
  putBack_.clear();
}

}  // namespace engine
