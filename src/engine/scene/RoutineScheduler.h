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
  struct Slot {
    Routine::Handle handle;
    Component* owner = nullptr;
    GameObject* object = nullptr;
    std::uint32_t generation = 1;
    bool live = false;
    bool executing = false;
    bool stopRequested = false;
  };
  struct Entry {
    std::uint32_t slot;
    std::uint32_t generation;
  };

  bool Matches(RoutineHandle handle) const;
  void Resume(std::uint32_t slot);
  void Free(std::uint32_t slot);
  void StopSlot(std::uint32_t slot);

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<Entry> order_;  // start order; stale entries are skipped, then compacted
  std::size_t running_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
