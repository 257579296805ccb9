#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/CloneMap.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LateUpdateParking.h"
#include "engine/scene/LiveList.h"
#include "engine/scene/RoutineScheduler.h"

namespace engine {

// Owns the objects of one scene, their components and their routines, and runs the
// per-frame phases that Engine::Frame calls in order:
//   RunStarts, RunUpdates, RunRoutines, (physics), RunLateUpdates, FlushDestroyed.
// Components update in the order they were added (copies from Instantiate in tree order).
// Anything added, removed, switched or reparented during a phase is safe: lists are walked
// by index, removal waits for FlushDestroyed, and a component added during a frame gets
// its Start (and first Update) in the next frame.
class Scene {
 public:
  Scene() = default;
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  // Destroys every object as FlushDestroyed would (OnDisable, then OnDestroy).
  ~Scene();

  // A new, active object, last child of parent (or last top-level object).
  GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);

  // Copies the template's tree: new objects with new instance ids, each component copied
  // through Component::Clone (so its fields are copied), then RemapReferences on every copy.
  // The copy keeps the template's local placement and active flags and becomes the last
  // child of parent (or a top-level object). Awake/OnEnable run if it lands active.
  // Throws std::logic_error if a component in the tree cannot be copied.
  GameObject* Instantiate(const GameObject& templateObject, Transform* parent = nullptr);
  // Copies the component's object and returns the corresponding component of the copy.
  template <class T>
  T* Instantiate(const T& templateComponent, Transform* parent = nullptr) {
    const GameObject& source = templateComponent.gameObject();
    int index = 0;
    while (index < source.componentCount() && source.GetComponentAt(index) != &templateComponent) ++index;
    GameObject* copy = Instantiate(source, parent);
    return dynamic_cast<T*>(copy->GetComponentAt(index));
  }

  // Marks the object (with its subtree) or the component; it stops updating and its
  // routines stop resuming at once, and FlushDestroyed tears it down: OnDisable, OnDestroy,
  // then the memory is released. nullptr and repeated calls are ignored.
  void Destroy(GameObject* object);
  void Destroy(Component* component);

  const std::vector<Transform*>& roots() const { return roots_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }
  // First object with this name that is active in the hierarchy, depth first.
  GameObject* Find(std::string_view name) const;
  int objectCount() const { return static_cast<int>(objects_.size()); }
  int componentCount() const { return static_cast<int>(components_.size()); }
  // Every component in update order (includes disabled and not yet started ones).
  const std::vector<Component*>& components() const { return components_; }

  RoutineScheduler& routines() { return routines_; }

  // The live components tagged TAG_LAYOUT (fitters, layout groups, scroll views), in the
  // order they became live: layout visits these instead of walking every object.
  const std::vector<Component*>& liveLayoutComponents() const { return liveLayouts_; }
  // The live components tagged TAG_WIDGET, in no particular order: hit tests look at these.
  const std::vector<Component*>& liveWidgets() const { return liveWidgets_; }

  // Changes whenever the tree does: an object made, destroyed, renamed, reparented or moved
  // among its siblings, or a component added or removed. Caches of lookups that walk the
  // tree (the canvases' drawing order) stay valid while it holds.
  std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }
  // The same without the moves among siblings, which labels make as they come to the front:
  // lookups that do not depend on sibling order (the canvas an object is drawn on, a path of
  // names that meets no two siblings of one name) stay valid while it holds.
  std::uint64_t structureVersion() const { return structureVersion_; }
  // Different for every scene made in this process: a cache keyed by a scene keys by this,
  // as a new scene may take the address of one gone.
  std::uint64_t serial() const { return serial_; }
  // The structure version together with the moves among siblings of transforms watched for
  // their order (Transform::WatchSiblingOrder): caches of the user interface's drawing order
  // (its canvases, the widgets that take touches) hold while it does, though the floating
  // labels come to the front of their holder in every frame.
  std::uint64_t watchedOrderVersion() const { return watchedOrderVersion_; }
  void HierarchyChanged() {
    ++hierarchyVersion_;
    ++structureVersion_;
    ++watchedOrderVersion_;
  }
  void SiblingOrderChanged(bool watched) {
    ++hierarchyVersion_;
    if (watched) ++watchedOrderVersion_;
  }

  // Frame phases, in the order Engine::Frame runs them.
  void RunStarts();
  void RunUpdates();
  void RunRoutines() { routines_.ResumeDue(); }
  void RunLateUpdates();
  // True while RunLateUpdates runs: a count kept in a LateUpdate may then hold this frame
  // already, though the components after it in update order have not had theirs yet.
  bool lateUpdatesRunning() const { return lateUpdatesRunning_; }

  // The late-update passes so far with their frame times, and the components parked off the
  // late-update list (see LateUpdateParking).
  const LateUpdateParking& lateUpdateParking() const { return parking_; }
  // The last pass whose LateUpdate a component at this place in the update order has had, or
  // would have had were it not parked: during a pass, only those before the one running.
  std::uint64_t LatePassDoneAt(std::uint64_t updateOrder) const {
    const std::uint64_t passes = parking_.passes();
    return lateUpdatesRunning_ && updateOrder > lateUpdateRunning_ ? passes - 1 : passes;
  }
  // From the component's own LateUpdate: it leaves the late-update list until it is unparked,
  // and catchUp brings it up to date every so often meanwhile. false when it is not in the list.
  bool ParkLateUpdate(Component& component, LateUpdateParking::CatchUp catchUp);
  // Back in the list at its place if it is still live: a pass running visits it when its
  // place is still to come.
  void UnparkLateUpdate(Component& component);
  void FlushDestroyed();
  // OnWillRender of the live components, in update order: the engine runs it before drawing.
  void RunWillRenders();
  // false: nothing will be drawn, so the list of OnWillRender is not kept up (components
  // that switch on and off in every frame then pay nothing for it); true builds it again.
  void SetWillRendersKept(bool kept);
  // OnApplicationPause(paused) on every component that is enabled and active.
  void NotifyPause(bool paused);

 private:
  friend class Component;
  friend class GameObject;
  friend class Transform;

  static std::uint64_t NextSerial();
  GameObject* NewObject(std::string name);
  GameObject* CloneTree(const GameObject& source, CloneMap& map);
  void Register(GameObject& object);
  void RemapTree(GameObject& object, const CloneMap& map);

  void RefreshActive(GameObject& object);
  bool UpdateActiveFlags(GameObject& object, bool parentActive);
  void RunActivation(GameObject& object);
  void RefreshComponent(Component& component);
  void QueueStart(Component& component);
  void SetLive(Component& component, bool live);
  [[gnu::noinline]] void ChangeLiveLists(Component& component, bool live);
  [[gnu::noinline]] void ChangeTagLists(Component& component, bool live);
  void SetUpdateAsleep(Component& component, bool asleep);
  void AddToUpdateOrder(Component& component);
  template <class Call>
  void RunLive(LiveList& live, bool Component::*baseOnly, Call call);

  void MarkDestroyPending(GameObject& object);
  void TearDown(GameObject& object);
  void DisableForTearDown(GameObject& object);
  void DestroyCallbacks(GameObject& object);
  void TearDownComponent(Component& component);
  void ReleaseDead();

  std::vector<std::unique_ptr<GameObject>> objects_;
  const std::uint64_t serial_ = NextSerial();
  std::vector<Transform*> roots_;
  std::vector<Component*> components_;
  std::vector<Component*> startQueue_;
  std::vector<Component*> liveLayouts_;
  std::vector<Component*> liveWidgets_;
  std::uint64_t hierarchyVersion_ = 0;
  std::uint64_t structureVersion_ = 0;
  std::uint64_t watchedOrderVersion_ = 0;
  // The live components in update order: a frame visits these, not every component, so that
  // switched-off screens and idle pooled objects cost nothing.
  // A component whose Update (LateUpdate) turns out to be the base one leaves that list.
  LiveList liveUpdates_;
  LiveList liveLateUpdates_;
  LiveList liveWillRenders_;
  bool willRendersKept_ = true;
  bool lateUpdatesRunning_ = false;
  std::uint64_t lateUpdateRunning_ = 0;  // the update order of the LateUpdate being called
  LateUpdateParking parking_;
  std::uint64_t nextUpdateOrder_ = 0;
  std::vector<GameObject*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  std::vector<GameObject*> dying_;
  // Declared last so that it is destroyed first: routine frames go before the objects.
  RoutineScheduler routines_;
};

}  // namespace engine
