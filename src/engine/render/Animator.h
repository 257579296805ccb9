#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/render/AnimatorController.h"
#include "engine/scene/Component.h"

namespace engine {

class SpriteRenderer;

// Plays an AnimatorController on its object. Each frame (in LateUpdate, with game time times
// `speed`) it takes at most one transition whose conditions hold, advances the clip, fires
// the clip's events that the playback passed, and poses the animated objects.
//   Triggers stay set until a transition consumes them or ResetTrigger clears them.
//   A clip that does not loop holds its last pose at its end; its events fire once per play.
//   A transition into the clip already playing restarts it only when it is triggered (or at
//   the clip's end), so a plain parameter test does not restart it every frame.
// Switching the animator off clears its triggers; switching it on starts the default clip.
// Culled and idle in a silent loop of a built controller, with no transition that could be
// taken, a frame only adds to the clip's time: the animator then parks (leaves the scene's
// late updates) and replays those frames from the scene's record of their times when it is
// read, drawn or changed, so that it ends exactly as if it had played every frame.
class Animator : public ComponentOf<Animator> {
 public:
  static constexpr int MAX_CLIP_ENDS_PER_ADVANCE = 16;

  // AlwaysAnimate poses the objects as the clip plays. CullUpdateTransforms, for poses that
  // only the eye reads (no game code, physics or event handler looks at those objects):
  // the clips, transitions and events run as always, but the objects are posed only before
  // a drawn frame, as the frames since would have left them.
  enum class CullingMode { AlwaysAnimate, CullUpdateTransforms };

  Animator() = default;
  explicit Animator(const AnimatorController* animatorController) : controller_(animatorController) {}
  // Copies the settings and the event bindings (pointed at the copy by RemapReferences);
  // the copy starts fresh: default clip, no parameters.
  Animator(const Animator& other);

  const AnimatorController* controller() const { return controller_; }  // asset, not owned
  void SetController(const AnimatorController* animatorController);
  float speed() const { return speed_; }
  void SetSpeed(float value);
  bool useUnscaledTime() const { return useUnscaledTime_; }
  void SetUseUnscaledTime(bool value);  // keeps playing while the game's time scale is 0
  CullingMode cullingMode() const { return cullingMode_; }
  void SetCullingMode(CullingMode mode);
  // Off the scene's late updates while it idles.
  bool parked() const { return parked_; }

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;  // 0 when never set
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;

  // Jumps to a clip of the controller now; false when it has no such clip.
  bool Play(std::string_view clipName, float normalizedTime = 0);

  // Runs playback forward by the given seconds (LateUpdate calls it each frame).
  void Advance(float seconds);

  const AnimationClip* currentClip() const { return current_; }
  std::string_view currentClipName() const { return current_ != nullptr ? std::string_view(current_->name) : ""; }
  bool IsPlaying(std::string_view clipName) const { return current_ != nullptr && current_->name == clipName; }
  float clipTime() const {
    CatchUp();
    return time_;
  }
  float normalizedTime() const;
  // A clip that does not loop has played to its end and holds there.
  bool clipEnded() const;

  // Every handler bound under an event's function name runs when the event fires, in
  // binding order. A component handler is carried over to the copy of its object.
  void BindEvent(std::string functionName, std::function<void()> handler);
  template <class T>
  void BindEvent(std::string functionName, T* target, void (T::*method)()) {
    static_assert(std::is_base_of_v<Component, T>, "bind a component's method, or a plain function");
    Binding binding;
    binding.functionName = std::move(functionName);
    binding.target = target;
    binding.method = [method](Component* c) { (static_cast<T*>(c)->*method)(); };
    bindings_.push_back(std::move(binding));
  }
  void UnbindEvent(std::string_view functionName);

  void RemapReferences(const CloneMap& map) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnWillRender() override;

 private:
  struct Parameter {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    bool boolValue = false;  // bools and triggers
    bool isTrigger = false;
  };
  struct Binding {
    std::string functionName;
    Component* target = nullptr;
    std::function<void(Component*)> method;
    std::function<void()> handler;
  };

  // Replays the frames missed while parked, and rejoins the late updates.
  void Wake() {
    if (parked_ || owed_) WakeParked();
  }
  void WakeParked();
  // For a parameter: rejoins the late updates, but a clip whose pose does not change with
  // time leaves its frames owed, as a transition it then takes never reads them.
  void WakeForParameter() {
    if (parked_) WakeOwing();
  }
  void WakeOwing();
  void CatchUp() const {
    if (parked_ || owed_) CatchUpParked();
  }
  void CatchUpParked() const;
  bool Idle();
  void Park();
  void Step(float seconds);

  const Parameter* FindParameter(std::string_view name) const;
  Parameter& ParameterFor(std::string_view name);
  void EnterClip(const AnimationClip* clip, float time = 0);
  // Nothing that the transitions test has changed since they last failed: they fail again.
  // Asked by nearly every animator in every frame, so it reads only a few fields.
  bool TryTransitions(bool atEnd) {
    // Resolved anew if transitions or clips were added; built, once and for all.
    if (!controller_->built()) controller_->ResolvedTransitions();
    if (Fails(failed_[atEnd ? 1 : 0])) return false;
    return TakeTransition(atEnd);
  }
  bool TakeTransition(bool atEnd);
  const AnimatorController::Resolved* HoldingTransition(bool atEnd, std::size_t& firstCondition);
  Parameter* ConditionParameter(std::size_t condition);
  bool EndFails();
  static bool Holds(const AnimatorCondition& condition, const Parameter* parameter);
  // Asked each time the transitions are tested: found anew only when they or the parameters changed.
  void FindConditionParameters(const std::vector<AnimatorController::Resolved>& transitions) {
    if (conditionsController_ != controller_ || conditionsOf_ != transitions.data() ||
        conditionsSerial_ != controller_->resolvedSerial() || conditionsParameterCount_ != parameters_.size()) {
      FindConditionParametersAnew(transitions);
    }
  }
  void FindConditionParametersAnew(const std::vector<AnimatorController::Resolved>& transitions);
  // Fires the events of the window (from, to], or [from, to] when the clip just began.
  bool FireEvents(float from, float to) {
    if (current_->eventTimes().empty()) {
      includeStart_ = false;
      return true;
    }
    return FireEventsIn(from, to);
  }
  bool FireEventsIn(float from, float to);
  void Dispatch(const std::string& functionName);
  struct PoseTarget {
    Transform* transform;
    SpriteRenderer* renderer;
  };
  // Culled, the clip that posed last mostly poses again: only its due time changes.
  void Pose() {
    if (cullingMode_ == CullingMode::CullUpdateTransforms && lastPose_.clip == current_) {
      lastPose_.time = time_;
      return;
    }
    PoseAnew();
  }
  void PoseAnew();
  void ApplyPose(const AnimationClip& clip, float time);
  const PoseTarget* TargetsOf(const AnimationClip& clip);
  const std::vector<PoseTarget>& PoseTargets(const AnimationClip& clip);
  static std::size_t TrackCount(const AnimationClip& clip) {
    return clip.localPosition.size() + clip.localScale.size() + clip.rotation.size() + clip.sprite.size() +
           clip.color.size();
  }
  Transform* ResolvePath(std::string_view path, bool& ambiguous);
  float ClipEnd() const;

  const AnimatorController* controller_ = nullptr;
  float speed_ = 1;
  bool useUnscaledTime_ = false;
  CullingMode cullingMode_ = CullingMode::AlwaysAnimate;
  // What every frame reads comes first, so that an idle animator touches few cache lines.
  const AnimationClip* current_ = nullptr;
  const AnimatorController* playing_ = nullptr;  // the controller current_ belongs to
  // Parked, the time and the due pose are brought up to date by whoever reads them.
  mutable float time_ = 0;
  bool parked_ = false;
  // Awake with the passes after parkedPass_ up to owedPass_ not played yet (see WakeOwing).
  mutable bool owed_ = false;
  mutable std::uint64_t parkedPass_ = 0;  // the last late-update pass it has played
  std::uint64_t owedPass_ = 0;
  bool includeStart_ = false;  // the next event window includes its start (a clip just began)
  std::uint32_t serial_ = 0;  // counts clip entries, so event handlers that change clips are noticed
  std::uint64_t parametersSerial_ = 0;  // counts changes of the parameters
  // What the transitions last failed on, within the clip and at its end (a loop asks both
  // every cycle); they are not tested again until one of it changes.
  struct Tried {
    const AnimationClip* clip = nullptr;
    const AnimatorController* controller = nullptr;
    std::uint64_t resolvedSerial = 0;
    std::uint64_t parametersSerial = 0;
  };
  Tried failed_[2];
  Tried endHolds_;  // what a transition at the clip's end was found to hold on, asked ahead
  bool Fails(const Tried& failed) const {
    return failed.clip == current_ && failed.parametersSerial == parametersSerial_ &&
           failed.controller == controller_ && failed.resolvedSerial == controller_->resolvedSerial();
  }
  struct DuePose {
    const AnimationClip* clip;
    float time;
  };
  // CullUpdateTransforms: poses waiting for a drawn frame, the last one made kept apart.
  mutable DuePose lastPose_{nullptr, 0};
  std::vector<DuePose> earlierPoses_;
  std::vector<Parameter> parameters_;
  std::vector<Binding> bindings_;
  struct PoseCache {
    const AnimationClip* clip;
    std::uint64_t version;  // the scene's version the targets were found at
    bool byOrder;  // they depend on sibling order: version is the hierarchy's, else the structure's
    bool found;
    std::vector<PoseTarget> targets;
  };
  std::vector<PoseCache> poseCaches_;
  std::size_t lastPoseCache_ = 0;  // the one PoseTargets found last
  // Per condition of the controller's transitions, in order: its parameter's index, or -1.
  std::vector<int> conditionParameters_;
  const AnimatorController* conditionsController_ = nullptr;
  const AnimatorController::Resolved* conditionsOf_ = nullptr;
  std::uint64_t conditionsSerial_ = 0;
  std::size_t conditionsParameterCount_ = 0;
};

}  // namespace engine
