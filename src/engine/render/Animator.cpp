#include "engine/render/Animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/render/SpriteRenderer.h"
#include "engine/runtime/Log.h"
#include "engine/runtime/Time.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
constexpr float END_EPSILON = 1e-5f;
}

Animator::Animator(const Animator& other)
    : ComponentOf<Animator>(other),
      controller_(other.controller_),
      speed_(other.speed_),
      useUnscaledTime_(other.useUnscaledTime_),
      cullingMode_(other.cullingMode_),
      bindings_(other.bindings_) {}

// ---- settings ----

void Animator::SetController(const AnimatorController* animatorController) {
  Wake();
  controller_ = animatorController;
}
void Animator::SetSpeed(float value) {
  Wake();
  speed_ = value;
}
void Animator::SetUseUnscaledTime(bool value) {
  Wake();
  useUnscaledTime_ = value;
}
void Animator::SetCullingMode(CullingMode mode) {
  Wake();
  cullingMode_ = mode;
}

// ---- parameters ----

const Animator::Parameter* Animator::FindParameter(std::string_view name) const {
  for (const Parameter& p : parameters_) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

Animator::Parameter& Animator::ParameterFor(std::string_view name) {
  for (Parameter& p : parameters_) {
    if (p.name == name) return p;
  }
  Parameter& added = parameters_.emplace_back();
  added.name = std::string(name);
  ++parametersSerial_;
  return added;
}

void Animator::SetTrigger(std::string_view name) {
  WakeForParameter();
  ++parametersSerial_;
  Parameter& p = ParameterFor(name);
  p.boolValue = true;
  p.isTrigger = true;
}
void Animator::ResetTrigger(std::string_view name) {
  WakeForParameter();
  ++parametersSerial_;
  for (Parameter& p : parameters_) {
    if (p.name == name) p.boolValue = false;
  }
}
bool Animator::IsTriggerSet(std::string_view name) const { return GetBool(name); }
void Animator::SetInteger(std::string_view name, int value) {
  WakeForParameter();
  ++parametersSerial_;
  ParameterFor(name).intValue = value;
}
int Animator::GetInteger(std::string_view name) const {
  const Parameter* p = FindParameter(name);
  return p != nullptr ? p->intValue : 0;
}
void Animator::SetBool(std::string_view name, bool value) {
  WakeForParameter();
  ++parametersSerial_;
  Parameter& p = ParameterFor(name);
  p.boolValue = value;
  p.isTrigger = false;
}
bool Animator::GetBool(std::string_view name) const {
  const Parameter* p = FindParameter(name);
  return p != nullptr && p->boolValue;
}
void Animator::SetFloat(std::string_view name, float value) {
  WakeForParameter();
  ++parametersSerial_;
  ParameterFor(name).floatValue = value;
}
float Animator::GetFloat(std::string_view name) const {
  const Parameter* p = FindParameter(name);
  return p != nullptr ? p->floatValue : 0;
}

// ---- playback ----

float Animator::ClipEnd() const { return current_ != nullptr ? std::max(current_->duration, 0.0f) : 0; }

float Animator::normalizedTime() const {
  CatchUp();
  float end = ClipEnd();
  return end > 0 ? time_ / end : 1;
}

bool Animator::clipEnded() const {
  // A loop never ends: its owed frames need not be played to tell.
  if (current_ == nullptr || current_->loop) return false;
  CatchUp();
  return time_ >= ClipEnd();
}

void Animator::EnterClip(const AnimationClip* clip, float time) {
  current_ = clip;
  playing_ = controller_;
  owed_ = false;  // the frames owed would only have moved the old clip's time
  time_ = time;
  includeStart_ = true;
  ++serial_;
}

bool Animator::Play(std::string_view clipName, float normalizedTime) {
  Wake();
  const AnimationClip* clip = controller_ != nullptr ? controller_->FindClip(clipName) : nullptr;
  if (clip == nullptr) return false;
  EnterClip(clip, std::clamp(normalizedTime, 0.0f, 1.0f) * std::max(clip->duration, 0.0f));
  return true;
}

// p: the condition's parameter, nullptr while the animator has none of that name (its
// values then read as 0 and false).
bool Animator::Holds(const AnimatorCondition& c, const Parameter* p) {
  using Mode = AnimatorCondition::Mode;
  const int i = p != nullptr ? p->intValue : 0;
  const float f = p != nullptr ? p->floatValue : 0;
  const bool b = p != nullptr && p->boolValue;
  switch (c.mode) {
    case Mode::Trigger: return b;
    case Mode::IntEquals: return i == c.intValue;
    case Mode::IntNotEquals: return i != c.intValue;
    case Mode::IntGreater: return i > c.intValue;
    case Mode::IntLess: return i < c.intValue;
    case Mode::BoolIs: return b == c.boolValue;
    case Mode::FloatGreater: return f > c.floatValue;
    case Mode::FloatLess: return f < c.floatValue;
  }
  return false;
}

// Each condition's parameter by its place in parameters_, which only grows: found by name
// again when the controller's transitions were resolved anew or a parameter was added.
void Animator::FindConditionParametersAnew(const std::vector<AnimatorController::Resolved>& transitions) {
  conditionParameters_.clear();
  for (const AnimatorController::Resolved& r : transitions) {
    for (const AnimatorCondition& c : r.transition->conditions) {
      const Parameter* p = FindParameter(c.parameter);
      conditionParameters_.push_back(p != nullptr ? static_cast<int>(p - parameters_.data()) : -1);
    }
  }
  conditionsController_ = controller_;
  conditionsOf_ = transitions.data();
  conditionsSerial_ = controller_->resolvedSerial();
  conditionsParameterCount_ = parameters_.size();
}

Animator::Parameter* Animator::ConditionParameter(std::size_t condition) {
  const int index = conditionParameters_[condition];
  return index >= 0 ? &parameters_[static_cast<std::size_t>(index)] : nullptr;
}

// The first transition that holds now, and the place of its first condition.
const AnimatorController::Resolved* Animator::HoldingTransition(bool atEnd, std::size_t& firstCondition) {
  const std::vector<AnimatorController::Resolved>& transitions = controller_->ResolvedTransitions();
  FindConditionParameters(transitions);
  std::size_t first = 0;  // the transition's first condition in conditionParameters_
  // current_ is one of the controller's clips, whose names are unique: comparing the clips
  // is comparing the names.
  for (const AnimatorController::Resolved& r : transitions) {
    const AnimatorTransition& t = *r.transition;
    const std::size_t conditions = first;
    first += t.conditions.size();
    if (!r.anyFrom && r.from != current_) continue;
    if (t.atClipEnd && !atEnd) continue;
    const AnimationClip* target = r.to;
    if (target == nullptr) continue;
    if (target == current_ && !r.triggered && !t.atClipEnd) continue;
    bool holds = true;
    for (std::size_t k = 0; k < t.conditions.size() && holds; ++k)
      holds = Holds(t.conditions[k], ConditionParameter(conditions + k));
    if (!holds) continue;
    firstCondition = conditions;
    return &r;
  }
  return nullptr;
}

bool Animator::TakeTransition(bool atEnd) {
  const Tried tried{current_, controller_, controller_->resolvedSerial(), parametersSerial_};
  std::size_t conditions = 0;
  const AnimatorController::Resolved* r = HoldingTransition(atEnd, conditions);
  if (r == nullptr) {
    failed_[atEnd ? 1 : 0] = tried;
    return false;
  }
  const std::vector<AnimatorCondition>& tests = r->transition->conditions;
  for (std::size_t k = 0; k < tests.size(); ++k) {
    Parameter* p = ConditionParameter(conditions + k);
    if (tests[k].mode == AnimatorCondition::Mode::Trigger && p != nullptr) p->boolValue = false;
  }
  EnterClip(r->to);
  return true;
}

// The clip's end tests the transitions with what the animator holds now, unless that changes
// first: asked ahead, the answer is cached as the end would cache it, and a transition found
// to hold is left for the end to take.
bool Animator::EndFails() {
  if (Fails(failed_[1])) return true;
  const Tried tried{current_, controller_, controller_->resolvedSerial(), parametersSerial_};
  if (endHolds_.clip == tried.clip && endHolds_.controller == tried.controller &&
      endHolds_.resolvedSerial == tried.resolvedSerial && endHolds_.parametersSerial == tried.parametersSerial) {
    return false;
  }
  std::size_t conditions = 0;
  if (HoldingTransition(true, conditions) != nullptr) {
    endHolds_ = tried;
    return false;
  }
  failed_[1] = tried;
  return true;
}

void Animator::Advance(float seconds) {
  Wake();
  Step(seconds);
}

void Animator::Step(float seconds) {
  if (controller_ == nullptr) return;
  if (current_ == nullptr || playing_ != controller_) {
    EnterClip(controller_->DefaultClip());
    if (current_ == nullptr) return;
  }
  float remaining = seconds > 0 ? seconds : 0;
  TryTransitions(clipEnded());
  if (owed_) CatchUpParked();  // frames the transitions did not do away with (it is awake here)
  // Each stretch of playback poses first and fires its events after, so that a handler has
  // the last word: the bait's end handler puts the bait back, and the idle clip that follows
  // does not move it again.
  for (int ends = 0;; ++ends) {
    float end = ClipEnd();
    float from = time_;
    float next = time_ + remaining;
    // Frame times summed in floats land a hair short of the end; that still counts as the end.
    if (next + END_EPSILON < end) {
      time_ = next;
      Pose();
      FireEvents(from, next);
      return;
    }
    float leftover = std::max(next - end, 0.0f);
    time_ = end;
    Pose();
    if (!FireEvents(from, end)) return;
    if (ends == MAX_CLIP_ENDS_PER_ADVANCE) {
      // A long stall: drop whole loop cycles instead of replaying every one.
      if (current_->loop && end > 0) {
        time_ = std::fmod(leftover, end);
        Pose();
      }
      return;
    }
    if (TryTransitions(true)) {
      remaining = leftover;
      continue;
    }
    if (!current_->loop || end <= 0) return;  // holds its last pose
    time_ = 0;
    includeStart_ = true;
    remaining = leftover;
  }
}

bool Animator::FireEventsIn(float from, float to) {
  const AnimationClip* clip = current_;
  bool includeFrom = includeStart_;
  includeStart_ = false;
  const std::vector<float>& times = clip->eventTimes();
  const float end = clip->duration > 0 ? clip->duration : 0;
  std::uint32_t serial = serial_;
  bool wasLive = isActiveAndEnabled();
  // Clamped to the clip as EventTime does, the times stay in order: the first one past the
  // window ends the scan, so an idle loop tests one float per frame.
  for (std::size_t i = 0; i < times.size(); ++i) {
    float t = std::clamp(times[i], 0.0f, end);
    if (t > to + END_EPSILON) break;
    // Shifted by the same hair as the end test, so that each event falls in exactly one window.
    bool inWindow = includeFrom ? t >= from : t > from + END_EPSILON;
    if (!inWindow) continue;
    Dispatch(clip->events()[i].functionName);
    // A handler that switched clips or switched the animator off ends this advance.
    if (serial != serial_ || (wasLive && !isActiveAndEnabled())) return false;
  }
  return true;
}

void Animator::Dispatch(const std::string& functionName) {
  bool received = false;
  // By index, and each handler copied before it runs: a handler may bind or unbind.
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    if (bindings_[i].functionName != functionName) continue;
    received = true;
    if (bindings_[i].target != nullptr && bindings_[i].method) {
      auto method = bindings_[i].method;
      method(bindings_[i].target);
    } else if (bindings_[i].handler) {
      auto handler = bindings_[i].handler;
      handler();
    }
  }
  if (!received) {
    Log::Warning(fmt::format("Animation event {} of clip {} on {} has no handler", functionName,
                             current_ != nullptr ? current_->name : "", gameObject().name()));
  }
}

// The first child of each name down the path; ambiguous is set when a step had two children
// of that name, so that the answer depends on their order.
Transform* Animator::ResolvePath(std::string_view path, bool& ambiguous) {
  Transform* t = &transform();
  while (!path.empty() && t != nullptr) {
    std::size_t slash = path.find('/');
    std::string_view name = path.substr(0, slash);
    Transform* found = nullptr;
    for (int i = 0; i < t->childCount(); ++i) {
      Transform* child = t->GetChild(i);
      if (child->gameObject().name() != name) continue;
      if (found != nullptr) {
        ambiguous = true;
        break;
      }
      found = child;
    }
    t = found;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return t;
}

// The objects (and sprite renderers) of a clip's tracks, in ApplyPose's order. Found by name
// down the tree, so kept per clip until the tree changes (the order of siblings only matters
// where two of them have a name of the path).
const std::vector<Animator::PoseTarget>& Animator::PoseTargets(const AnimationClip& clip) {
  const Scene& owner = scene();
  PoseCache* cache = nullptr;
  for (PoseCache& c : poseCaches_) {
    if (c.clip == &clip) cache = &c;
  }
  if (cache == nullptr) cache = &poseCaches_.emplace_back(PoseCache{&clip, 0, false, false, {}});
  lastPoseCache_ = static_cast<std::size_t>(cache - poseCaches_.data());
  const std::uint64_t version = cache->byOrder ? owner.hierarchyVersion() : owner.structureVersion();
  if (cache->found && cache->version == version && cache->targets.size() == TrackCount(clip)) return cache->targets;
  cache->targets.clear();
  bool ambiguous = false;
  auto add = [this, cache, &ambiguous](const auto& tracks, bool withRenderer) {
    for (const auto& track : tracks) {
      Transform* t = ResolvePath(track.path, ambiguous);
      SpriteRenderer* renderer = withRenderer && t != nullptr ? t->gameObject().GetComponent<SpriteRenderer>()
                                                              : nullptr;
      cache->targets.push_back({t, renderer});
    }
  };
  add(clip.localPosition, false);
  add(clip.localScale, false);
  add(clip.rotation, false);
  add(clip.sprite, true);
  add(clip.color, true);
  cache->found = true;
  cache->byOrder = ambiguous;
  cache->version = ambiguous ? owner.hierarchyVersion() : owner.structureVersion();
  return cache->targets;
}

// The targets PoseTargets found last, while they hold: an animator poses one clip frame after frame.
inline const Animator::PoseTarget* Animator::TargetsOf(const AnimationClip& clip) {
  if (lastPoseCache_ < poseCaches_.size()) {
    const PoseCache& c = poseCaches_[lastPoseCache_];
    const Scene& owner = scene();
    if (c.clip == &clip && c.found && c.version == (c.byOrder ? owner.hierarchyVersion() : owner.structureVersion()) &&
        c.targets.size() == TrackCount(clip)) {
      return c.targets.data();
    }
  }
  return PoseTargets(clip).data();
}

void Animator::PoseAnew() {
  if (cullingMode_ == CullingMode::AlwaysAnimate) {
    ApplyPose(*current_, time_);
    return;
  }
  // The last pose of each clip, in the order they were made: replayed, they leave every
  // object as the whole sequence would.
  if (lastPose_.clip != nullptr) {
    std::erase_if(earlierPoses_, [this](const DuePose& due) { return due.clip == current_; });
    earlierPoses_.push_back(lastPose_);
  }
  lastPose_ = {current_, time_};
}

void Animator::OnWillRender() {
  CatchUp();
  for (const DuePose& due : earlierPoses_) ApplyPose(*due.clip, due.time);
  if (lastPose_.clip != nullptr) ApplyPose(*lastPose_.clip, lastPose_.time);
  earlierPoses_.clear();
  lastPose_ = {nullptr, 0};
}

void Animator::ApplyPose(const AnimationClip& clip, float time) {
  const PoseTarget* target = TargetsOf(clip);
  for (const auto& track : clip.localPosition) {
    if (Transform* t = (target++)->transform; t != nullptr && !track.keys.empty()) {
      t->SetLocalPosition(AnimationClip::Sample(track, time));
    }
  }
  for (const auto& track : clip.localScale) {
    if (Transform* t = (target++)->transform; t != nullptr && !track.keys.empty()) {
      t->SetLocalScale(AnimationClip::Sample(track, time));
    }
  }
  for (const auto& track : clip.rotation) {
    if (Transform* t = (target++)->transform; t != nullptr && !track.keys.empty()) {
      t->SetLocalRotation(AnimationClip::Sample(track, time));
    }
  }
  for (const auto& track : clip.sprite) {
    SpriteRenderer* renderer = (target++)->renderer;
    if (renderer != nullptr && !track.keys.empty()) renderer->sprite = AnimationClip::Sample(track, time);
  }
  for (const auto& track : clip.color) {
    SpriteRenderer* renderer = (target++)->renderer;
    if (renderer != nullptr && !track.keys.empty()) renderer->color = AnimationClip::Sample(track, time);
  }
}

// ---- bindings and lifecycle ----

void Animator::BindEvent(std::string functionName, std::function<void()> handler) {
  Binding binding;
  binding.functionName = std::move(functionName);
  binding.handler = std::move(handler);
  bindings_.push_back(std::move(binding));
}

void Animator::UnbindEvent(std::string_view functionName) {
  std::erase_if(bindings_, [&](const Binding& b) { return b.functionName == functionName; });
}

void Animator::RemapReferences(const CloneMap& map) {
  for (Binding& b : bindings_) map.Remap(b.target);
}

void Animator::OnEnable() {
  if (controller_ != nullptr) EnterClip(controller_->DefaultClip());
}

void Animator::OnDisable() {
  // Torn down, it is never read again, and its controller may be gone already.
  if (owed_ && !isBeingDestroyed()) CatchUp();
  owed_ = false;
  if (parked_) {
    if (!isBeingDestroyed()) CatchUp();
    parked_ = false;
    scene().UnparkLateUpdate(*this);  // no longer live: it does not rejoin the late updates
  }
  for (Parameter& p : parameters_) {
    if (p.isTrigger) p.boolValue = false;
  }
  ++parametersSerial_;
  current_ = nullptr;
}

void Animator::LateUpdate() {
  float dt = useUnscaledTime_ ? Time::unscaledDeltaTime() : Time::deltaTime();
  Step(dt * speed_);
  if (Idle()) Park();
}

// ---- parking ----

namespace {

// One frame of an idle loop, with the float operations of Step: the same sums, the same
// hair at the end, the same wrap and the same limit on the ends of one frame.
float IdleStep(float time, float seconds, float end) {
  float remaining = seconds > 0 ? seconds : 0;
  for (int ends = 0;; ++ends) {
    float next = time + remaining;
    if (next + END_EPSILON < end) return next;
    float leftover = std::max(next - end, 0.0f);
    if (ends == Animator::MAX_CLIP_ENDS_PER_ADVANCE) return std::fmod(leftover, end);
    time = 0;
    remaining = leftover;
  }
}

}  // namespace

// Its frames would only move time_ round a loop with nothing to fire and no transition to
// take; the pose due is the current clip's alone.
bool Animator::Idle() {
  return cullingMode_ == CullingMode::CullUpdateTransforms && controller_ != nullptr && controller_->built() &&
         current_ != nullptr && playing_ == controller_ && current_->loop && current_->duration > 0 &&
         current_->eventTimes().empty() && lastPose_.clip == current_ && isActiveAndEnabled() && Fails(failed_[0]) &&
         EndFails();
}

void Animator::Park() {
  CatchUp();
  Scene& owner = scene();
  if (!owner.ParkLateUpdate(*this, [](Component& c) { static_cast<Animator&>(c).CatchUp(); })) return;
  parked_ = true;
  parkedPass_ = owner.lateUpdateParking().passes();
}

void Animator::CatchUpParked() const {
  const Scene& owner = scene();
  const std::uint64_t due = owed_ ? owedPass_ : owner.LatePassDoneAt(UpdateOrder());
  owed_ = false;
  if (due <= parkedPass_) return;
  const LateUpdateParking& record = owner.lateUpdateParking();
  if (parkedPass_ + 1 < record.oldestKept()) throw std::logic_error("a parked animator fell behind the frame record");
  const float end = ClipEnd();
  float time = time_;
  for (std::uint64_t pass = parkedPass_ + 1; pass <= due; ++pass) {
    const LateUpdateParking::Times& times = record.At(pass);
    time = IdleStep(time, (useUnscaledTime_ ? times.unscaledDeltaTime : times.deltaTime) * speed_, end);
  }
  time_ = time;
  lastPose_ = {current_, time};
  parkedPass_ = due;
}

void Animator::WakeParked() {
  CatchUp();
  if (!parked_) return;
  parked_ = false;
  scene().UnparkLateUpdate(*this);
}

// A follower's hit sets its trigger and the cheer starts from 0 in the next late update: the
// idle frames since it parked are then never played. Read before that, they are.
void Animator::WakeOwing() {
  if (!current_->PoseIsTimeless()) {
    WakeParked();
    return;
  }
  Scene& owner = scene();
  owedPass_ = owner.LatePassDoneAt(UpdateOrder());
  owed_ = true;
  parked_ = false;
  owner.UnparkLateUpdate(*this);
}

}  // namespace engine
