#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/AnimationClip.h"

namespace engine {

// One test on the animator's parameters.
struct AnimatorCondition {
  enum class Mode { Trigger, IntEquals, IntNotEquals, IntGreater, IntLess, BoolIs, FloatGreater, FloatLess };

  Mode mode = Mode::Trigger;
  std::string parameter;
  int intValue = 0;  // Int* modes
  bool boolValue = true;  // BoolIs
  float floatValue = 0;  // Float* modes
};

// "From clip A, when every condition holds (and, with atClipEnd, A has played to its end),
// go to clip B". An empty `from` means from any clip. Triggers of the conditions are
// consumed when the transition is taken.
struct AnimatorTransition {
  std::string from;
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool atClipEnd = false;

  static AnimatorTransition OnTrigger(std::string fromClip, std::string trigger, std::string toClip);
  static AnimatorTransition OnInt(std::string fromClip, std::string parameter, int value, std::string toClip);
  static AnimatorTransition AtEnd(std::string fromClip, std::string toClip);

  // More conditions on the same transition, all of which must hold.
  AnimatorTransition& AndTrigger(std::string trigger);
  AnimatorTransition& AndInt(std::string parameter, AnimatorCondition::Mode mode, int value);
  AnimatorTransition& AndIntEquals(std::string parameter, int value) {
    return AndInt(std::move(parameter), AnimatorCondition::Mode::IntEquals, value);
  }
  AnimatorTransition& AndBool(std::string parameter, bool value);
  AnimatorTransition& AndFloat(std::string parameter, AnimatorCondition::Mode mode, float value);
};

// The state machine of an animator as data: its clips, the clip it starts in and the
// transitions, checked in the order they were added (the first that holds is taken, one per
// frame). An asset shared by every animator that uses it; clips stay at their address.
// Built before it plays: the animators look the transitions' clips up once, and again only
// when a transition or a clip is added. MarkBuilt says that nothing will be added any more
// and its clips stay as they are: only then may an animator idling in it leave the frame.
class AnimatorController {
 public:
  // A transition with its clips found: from nullptr means from any clip, to nullptr that
  // the controller has no such clip; triggered when one of its conditions is a trigger.
  struct Resolved {
    const AnimatorTransition* transition;
    const AnimationClip* from;
    const AnimationClip* to;
    bool anyFrom;
    bool triggered;
  };

  static constexpr std::string_view ANY_CLIP = "";

  std::string name;
  std::string defaultClip;  // empty: the first clip added
  std::vector<AnimatorTransition> transitions;

  // Adds the clip (replacing one of the same name) and returns it for further building.
  // Both throw std::logic_error once the controller is built.
  AnimationClip& AddClip(AnimationClip clip);
  AnimatorTransition& AddTransition(AnimatorTransition transition);
  void MarkBuilt();
  bool built() const { return built_; }

  const AnimationClip* FindClip(std::string_view clipName) const;
  const AnimationClip* DefaultClip() const;
  int clipCount() const { return static_cast<int>(clips_.size()); }
  // The transitions in order, with their clips. Inline: every animator asks each frame.
  const std::vector<Resolved>& ResolvedTransitions() const {
    const AnimatorTransition* first = transitions.empty() ? nullptr : transitions.data();
    if (resolved_.size() != transitions.size() || resolvedClips_ != clips_.size() || resolvedFirst_ != first) {
      Resolve();
    }
    return resolved_;
  }
  // Counts the times they were resolved anew.
  std::uint64_t resolvedSerial() const { return resolvedSerial_; }

 private:
  void Resolve() const;

  std::vector<std::unique_ptr<AnimationClip>> clips_;
  mutable std::vector<Resolved> resolved_;
  mutable std::size_t resolvedClips_ = 0;
  mutable const AnimatorTransition* resolvedFirst_ = nullptr;
  mutable std::uint64_t resolvedSerial_ = 0;
  bool built_ = false;
};

}  // namespace engine
