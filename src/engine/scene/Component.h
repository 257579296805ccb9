#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/runtime/Routine.h"
#include "engine/scene/CloneMap.h"  // small; every RemapReferences override needs it

namespace engine {

class GameObject;
class Scene;
class Transform;

// Base of every behaviour on a scene object. Game components derive from ComponentOf<T>
// (below), which supplies the copy hook used by Scene::Instantiate.
//
// Lifecycle, driven by the scene and the engine:
//   Awake        once, when the component is on an object active in the hierarchy (at once
//                when added to an active object, else when the object first becomes active)
//   OnEnable     each time it becomes enabled and its object active in the hierarchy
//   Start        once, before its first Update (in the next frame's start phase)
//   Update / LateUpdate   every frame while enabled and active
//   OnWillRender before each frame that is drawn, after LateUpdate: looks that only the
//                picture needs (a label over the world, a line between two points), brought
//                up to date from the state and the time; a run that draws nothing skips it
//   OnDisable    each time it stops being enabled-and-active, and before OnDestroy
//   OnApplicationPause(bool)   when the engine is paused or resumed (enabled-and-active only)
//   OnDestroy    once, when destroyed, if it was ever awake
// Disabling a component (SetEnabled(false)) does not stop its routines; switching its object
// off or destroying it does.
class Component {
 public:
  // Its place in the scene's update order: earlier components update first.
  std::uint64_t UpdateOrder() const { return updateOrder_; }

  virtual ~Component() = default;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }
  std::int32_t GetInstanceID() const { return instanceId_; }

  bool enabled() const { return enabled_; }
  // Runs OnEnable / OnDisable when this changes whether the component is live.
  void SetEnabled(bool value);
  // Enabled, awake and on an object active in the hierarchy: the component receives updates.
  bool isActiveAndEnabled() const { return live_; }
  // Marked by Scene::Destroy (itself or its object); goes away at the end of the frame.
  bool isBeingDestroyed() const;

  // Kinds the per-frame user-interface walks ask about. Testing a tag is one load where a
  // dynamic_cast walks the class chain comparing type names, which dominated the frame.
  // The exact-type tags (RectTransform and the like) are set only by that final class, so
  // they also answer typeid comparisons, which compare type names with strcmp.
  enum Tag : std::uint16_t {
    TAG_UI_BEHAVIOUR = 1,
    TAG_WIDGET = 2,
    TAG_LAYOUT_GROUP = 4,
    TAG_LAYOUT = 8,
    TAG_RECT_TRANSFORM = 16,
    TAG_CANVAS = 32,
    TAG_SCROLL_VIEW = 64,
    TAG_RECT_MASK = 128,
    TAG_CONTENT_SIZE_FITTER = 256,
    TAG_LAYOUT_ELEMENT = 512,
  };
  bool HasTag(Tag tag) const { return (tags_ & tag) != 0; }

  // Shortcuts to the object's lookups.
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

  // Routines run only on objects active in the hierarchy: starting one on an inactive or
  // dying object destroys it unrun and returns a stale handle.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();  // those started by this component
  bool IsRoutineRunning(RoutineHandle handle) const;

  // Copy hook for Scene::Instantiate. ComponentOf<T> implements it with T's copy
  // constructor; the default (nullptr) means "cannot be copied" and makes Instantiate throw.
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }
  // After a tree is copied, each copied component may point its references into the copy:
  // override and call map.Remap(field) for every pointer field that may refer to an object
  // or component of the template tree. Pointers elsewhere (assets, scene singletons) stay.
  virtual void RemapReferences(const CloneMap& map) { (void)map; }

 protected:
  Component() = default;
  // Copies only the enabled flag: a copy is a new component, not yet awake or started.
  Component(const Component& other) : enabled_(other.enabled_), tags_(other.tags_) {}
  // For constructors of the tagged kinds; a copy keeps its tags.
  void AddTag(Tag tag) { tags_ = static_cast<std::uint16_t>(tags_ | tag); }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The scene stops calling a component whose Update or LateUpdate is this base one.
  virtual void Update() { baseUpdate_ = true; }
  virtual void LateUpdate() { baseLateUpdate_ = true; }
  virtual void OnWillRender() { baseWillRender_ = true; }
  // Asleep, it leaves the update list until woken, when it updates again from its place in
  // the order: for a component whose Update has nothing to do for a while (a particle
  // system with nothing alive), so that the frame does not visit it meanwhile.
  void SetUpdateAsleep(bool asleep) {
    if (updateAsleep_ != asleep) ChangeUpdateAsleep(asleep);
  }
  bool updateAsleep() const { return updateAsleep_; }
  virtual void OnDisable() {}
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Scene;

  void ChangeUpdateAsleep(bool asleep);

  GameObject* gameObject_ = nullptr;
  // Its object's, kept here: asked for on every frame's path.
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  std::int32_t instanceId_ = 0;
  bool enabled_ = true;
  std::uint16_t tags_ = 0;
  bool awake_ = false;  // Awake has run
  bool live_ = false;  // OnEnable has run and OnDisable has not since
  bool started_ = false;  // Start has run
  bool startQueued_ = false;
  bool destroyPending_ = false;
  bool dead_ = false;  // torn down; no callback runs any more
  std::uint64_t updateOrder_ = 0;  // its place in the scene's update order
  bool baseUpdate_ = false;  // Update is Component's own, which does nothing
  bool baseLateUpdate_ = false;
  bool baseWillRender_ = false;
  bool updateAsleep_ = false;  // out of the update list until woken; a copy starts awake
};

// CRTP helper: derive `class Bait : public ComponentOf<Bait>` to get Clone for free through
// the copy constructor. For a component that derives from another game component, name
// the base: `class MessageMenu : public ComponentOf<MessageMenu, Menu>`.
template <class T, class Base = Component>
class ComponentOf : public Base {
 public:
  using Base::Base;
  std::unique_ptr<Component> Clone() const override { return std::make_unique<T>(static_cast<const T&>(*this)); }

 protected:
  ComponentOf() = default;
  ComponentOf(const ComponentOf&) = default;
};

}  // namespace engine

// The template members above need GameObject's definition.
#include "engine/scene/GameObject.h"
