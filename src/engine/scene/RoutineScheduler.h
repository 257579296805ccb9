#pragma once
#include <cstdint>
#include <limits>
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
  static constexpr std::uint32_t NO_SLOT = UINT32_MAX;
  struct Slot {
    Routine::Handle handle;
    Component* owner = nullptr;
    GameObject* object = nullptr;
    std::uint32_t generation = 1;
    std::uint32_t entry = 0;  // its place in order_
    bool live = false;
    bool executing = false;
    bool stopRequested = false;
    // The other live routines of its object (GameObject::firstRoutine_ starts the list).
    std::uint32_t previousOnObject = NO_SLOT;
    std::uint32_t nextOnObject = NO_SLOT;
  };
  // A routine in start order, with the wait it is suspended in, copied from its innermost
  // frame when it suspends: the frame's walk reads these alone, not the slots or the
  // coroutine frames, until a wait is over.
  struct Entry {
    double waitUntil = 0;
    int waitFrame = 0;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    Routine::WaitKind waitKind = Routine::WaitKind::None;
  };

  bool Matches(RoutineHandle handle) const;
  static bool Due(const Entry& entry, int frame, double gameTime, double realTime);
  // Keeps the earliest waits below up to date with a routine's new wait.
  void NoteWait(const Entry& entry);
  void Resume(std::uint32_t slot);
  void ResumeEach(int frame, double gameTime, double realTime);
  void Free(std::uint32_t slot);
  void StopSlot(std::uint32_t slot);
  void Link(std::uint32_t slot, GameObject& object);
  void Unlink(std::uint32_t slot);
  // Stops the object's routines (those of owner only, unless nullptr) in slot order.
  void StopOnObjectOwnedBy(const GameObject& object, const Component* owner);

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<Entry> order_;  // start order; stale entries are skipped, then compacted
  std::size_t running_ = 0;
  bool dirty_ = false;
  // No routine's wait ends before these (each at most the earliest of the live waits): while
  // none is reached, no routine is due and the frame skips the walk.
  double earliestGameTime_ = std::numeric_limits<double>::infinity();
  double earliestRealTime_ = std::numeric_limits<double>::infinity();
  int earliestFrameWait_ = std::numeric_limits<int>::max();  // next-frame waits: the frame they began
};

}  // namespace engine
