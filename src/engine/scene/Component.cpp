/*
 * Passes a component's switches and routine requests on to its scene. Until GameObject::Attach
 * sets the back pointers, enabling and sleeping only store a flag, while the routine methods need
 * an attached component.
 */
#include "engine/scene/Component.h"

#include "engine/runtime/Log.h"
#include "engine/scene/Scene.h"

namespace engine {

void Component::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  if (gameObject_ != nullptr) scene().RefreshComponent(*this);
}

void Component::ChangeUpdateAsleep(bool asleep) {
  if (gameObject_ != nullptr) {
    scene().SetUpdateAsleep(*this, asleep);
  } else {
    updateAsleep_ = asleep;
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!routine.valid()) return {};
  if (dead_ || destroyPending_ || !gameObject_->activeInHierarchy_ || gameObject_->destroyPending_) {
    Log::Warning("Routine not started: object '" + gameObject_->name() + "' is inactive or being destroyed");
    return {};  // the unrun routine is destroyed with its Routine
  }
  // Start runs the routine up to its first wait before returning, so one that never waits has
  // already finished and its handle comes back stale.
  return scene().routines_.Start(std::move(routine), *this);
}

void Component::StopRoutine(RoutineHandle handle) {
  // Only a routine of this component: a handle from elsewhere is ignored.
  if (scene().routines_.IsRunning(handle) && scene().routines_.OwnerOf(handle) == this) {
    scene().routines_.Stop(handle);
  }
}

void Component::StopAllRoutines() {
  // The count covers the whole object: zero skips the scan, otherwise StopOwnedBy picks out this
  // component's own.
  if (gameObject_->routineCount_ > 0) scene().routines_.StopOwnedBy(*this);
}

bool Component::IsRoutineRunning(RoutineHandle handle) const {
  return scene().routines_.IsRunning(handle) && scene().routines_.OwnerOf(handle) == this;
}

}  // namespace engine
