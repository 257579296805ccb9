#pragma once
#include <cstdint>
#include <vector>

#include "engine/runtime/Routine.h"

namespace engine {

class Component;
class GameObject;

// Runs the routines of one scene. Each routine belongs to the component that started it
// (and so to that component's object). Routines are resumed once a frame, in the order they
// were started; a routine may start or stop routines (itself included) while it runs.
// Waits are queued by their time source (timed ones in heaps by their end), so a frame looks
// only at the routines whose waits are over, however many wait.
// Storage is a slot table with generations, so stale handles are harmless and steady
// traffic reuses slots without allocating.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  // Runs the routine up to its first wait. Returns a stale handle when it finished at once.
  // An exception thrown by the routine ends it and propagates to the caller.
  RoutineHandle Start(Routine routine, Component& owner);
  void Stop(RoutineHandle handle);
  void StopOwnedBy(const Component& owner);
  void StopOnObject(const GameObject& object);
  void StopAll();
  bool IsRunning(RoutineHandle handle) const;
  // The component that started it; nullptr for a stale handle.
  const Component* OwnerOf(RoutineHandle handle) const;
  std::size_t runningCount() const { return running_; }

  // Resumes every routine whose wait is over (never in the frame its wait began).
  void ResumeDue();

 private:
  static constexpr std::uint32_t NO_SLOT = UINT32_MAX;
  struct Slot {
    Routine::Handle handle;
    Component* owner = nullptr;
    GameObject* object = nullptr;
    std::uint32_t generation = 1;
    std::uint64_t sequence = 0;  // start order
    int waitFrame = 0;  // of the wait it is queued for
    bool live = false;
    bool executing = false;
    bool stopRequested = false;
    // The other live routines of its object (GameObject::firstRoutine_ starts the list).
    std::uint32_t previousOnObject = NO_SLOT;
    std::uint32_t nextOnObject = NO_SLOT;
  };
  // A routine's wait, copied from its innermost frame when it suspends: the frame's walk
  // reads these alone, not the slots or the coroutine frames, until a wait is over. A ticket
  // of a routine stopped meanwhile is stale (its slot's generation moved on) and is dropped
  // when met.
  struct Ticket {
    double waitUntil = 0;
    std::uint64_t sequence = 0;  // start order
    int waitFrame = 0;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    Routine::WaitKind kind = Routine::WaitKind::None;
  };
  // A timed wait holds only what orders it and finds its routine: the heaps move less, and
  // the rest is read from the slot once the wait is over.
  struct TimedTicket {
    double waitUntil = 0;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
  };
  // Timed waits in a heap with the earliest on top: a frame looks only at those that are over.
  struct Later {
    bool operator()(const TimedTicket& a, const TimedTicket& b) const { return a.waitUntil > b.waitUntil; }
  };

  bool Matches(RoutineHandle handle) const;
  bool Stale(std::uint32_t slot, std::uint32_t generation) const;
  template <class AnyTicket>
  bool Stale(const AnyTicket& ticket) const {
    return Stale(ticket.slot, ticket.generation);
  }
  // Files the routine's new wait in the queue of its kind.
  void Queue(std::uint32_t slot, const Routine::promise_type& wait);
  void Requeue(const Ticket& ticket);
  void CollectDue(int frame, double gameTime, double realTime);
  void CollectTimed(std::vector<TimedTicket>& heap, Routine::WaitKind kind, double now, int frame);
  void ResumeCollected();
  void ReserveQueues();
  void DropStaleTickets();
  void Resume(std::uint32_t slot);
  void Free(std::uint32_t slot);
  void StopSlot(std::uint32_t slot);
  void Link(std::uint32_t slot, GameObject& object);
  void Unlink(std::uint32_t slot);
  // Stops the object's routines (those of owner only, unless nullptr) in slot order.
  void StopOnObjectOwnedBy(const GameObject& object, const Component* owner);

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::uint64_t nextSequence_ = 0;
  std::size_t running_ = 0;
  std::vector<Ticket> frameWaits_;  // next-frame waits, in no order
  std::vector<TimedTicket> gameWaits_;  // heaps by waitUntil
  std::vector<TimedTicket> realWaits_;
  // The frame's due routines, sorted into start order before they are resumed, and those
  // put back for a later frame (their wait began this frame, or their owner is dying).
  std::vector<Ticket> due_;
  std::vector<Ticket> putBack_;
};

}  // namespace engine
