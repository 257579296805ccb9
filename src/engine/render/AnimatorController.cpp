/*
 * Builds transitions and the clip list they refer to, then resolves the transitions' clip names
 * into pointers for animators to use. The static makers and And* methods fill an
 * AnimatorTransition, and the controller stores it in order. Resolve caches the clip pointers, and
 * MarkBuilt fills that cache before it closes the controller to additions.
 */
#include "engine/render/AnimatorController.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

AnimatorTransition AnimatorTransition::OnTrigger(std::string fromClip, std::string trigger, std::string toClip) {
  AnimatorTransition t{std::move(fromClip), std::move(toClip), {}, false};
  t.AndTrigger(std::move(trigger));
  return t;
}

AnimatorTransition AnimatorTransition::OnInt(std::string fromClip, std::string parameter, int value,
                                             std::string toClip) {
  AnimatorTransition t{std::move(fromClip), std::move(toClip), {}, false};
  t.AndIntEquals(std::move(parameter), value);
  return t;
}

// Has no conditions, so the clip's end alone decides it.
AnimatorTransition AnimatorTransition::AtEnd(std::string fromClip, std::string toClip) {
  return AnimatorTransition{std::move(fromClip), std::move(toClip), {}, true};
}

AnimatorTransition& AnimatorTransition::AndTrigger(std::string trigger) {
  AnimatorCondition c;
  c.mode = AnimatorCondition::Mode::Trigger;
  c.parameter = std::move(trigger);
  conditions.push_back(std::move(c));
  return *this;
}

AnimatorTransition& AnimatorTransition::AndInt(std::string parameter, AnimatorCondition::Mode mode, int value) {
  AnimatorCondition c;
  c.mode = mode;
  c.parameter = std::move(parameter);
  c.intValue = value;
  conditions.push_back(std::move(c));
  return *this;
}

AnimatorTransition& AnimatorTransition::AndBool(std::string parameter, bool value) {
  AnimatorCondition c;
  c.mode = AnimatorCondition::Mode::BoolIs;
  c.parameter = std::move(parameter);
  c.boolValue = value;
  conditions.push_back(std::move(c));
  return *this;
}

AnimatorTransition& AnimatorTransition::AndFloat(std::string parameter, AnimatorCondition::Mode mode, float value) {
  AnimatorCondition c;
  c.mode = mode;
  c.parameter = std::move(parameter);
  c.floatValue = value;
  conditions.push_back(std::move(c));
  return *this;
}

namespace {

void RequireUnbuilt(bool built, const std::string& name) {
  if (built) throw std::logic_error("animator controller '" + name + "' is built: nothing may be added to it");
}

}  // namespace

AnimationClip& AnimatorController::AddClip(AnimationClip clip) {
  RequireUnbuilt(built_, name);
  for (auto& existing : clips_) {
    // The replacement is assigned into the existing object, so pointers to this clip stay valid,
    // including those in resolved_. The clip count stays the same too, so nothing is resolved
    // again.
    if (existing->name == clip.name) {
      *existing = std::move(clip);
      return *existing;
    }
  }
  clips_.push_back(std::make_unique<AnimationClip>(std::move(clip)));
  return *clips_.back();
}

AnimatorTransition& AnimatorController::AddTransition(AnimatorTransition transition) {
  RequireUnbuilt(built_, name);
  transitions.push_back(std::move(transition));
  // The reference points into a vector: finish chaining conditions on it before adding another
  // transition, which may move the elements.
  return transitions.back();
}

const AnimationClip* AnimatorController::FindClip(std::string_view clipName) const {
  for (const auto& clip : clips_) {
    if (clip->name == clipName) return clip.get();
  }
  return nullptr;
}

const AnimationClip* AnimatorController::DefaultClip() const {
  // A name that matches no clip gives nullptr; it does not fall back to the first clip.
  if (!defaultClip.empty()) return FindClip(defaultClip);
  return clips_.empty() ? nullptr : clips_.front().get();
}

void AnimatorController::MarkBuilt() {
  // Must come before built_ is set, because Resolve throws once the controller is built.
  ResolvedTransitions();
  built_ = true;
}

// Built, the transitions were resolved once and for all: resolving again means that they
// were changed in place, which the animators parked in it would not notice.
void AnimatorController::Resolve() const {
  RequireUnbuilt(built_, name);
  resolved_.clear();
  for (const AnimatorTransition& t : transitions) {
    bool triggered = std::any_of(t.conditions.begin(), t.conditions.end(),
                                 [](const AnimatorCondition& c) { return c.mode == AnimatorCondition::Mode::Trigger; });
    // An empty from and an unknown from both leave the pointer null; anyFrom tells them apart,
    // true only for the empty one.
    resolved_.push_back({&t, t.from.empty() ? nullptr : FindClip(t.from), FindClip(t.to), t.from.empty(), triggered});
  }
  resolvedClips_ = clips_.size();
  // Resolved entries point into transitions, so a moved array must be noticed even when its size
  // is unchanged.
  resolvedFirst_ = transitions.empty() ? nullptr : transitions.data();
  // Animators compare this serial with the one they stored, so raising it drops their remembered
  // failed tests and parameter lookups.
  ++resolvedSerial_;
}

}  // namespace engine
