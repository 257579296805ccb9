#include "engine/scene/Scene.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <typeinfo>

#include "engine/runtime/Time.h"
#include "engine/scene/InstanceId.h"

namespace engine {

std::uint64_t Scene::NextSerial() {
  static std::atomic<std::uint64_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

Scene::~Scene() {
  for (Transform* root : roots_) Destroy(&root->gameObject());
  FlushDestroyed();
  routines_.StopAll();
}

GameObject* Scene::NewObject(std::string name) {
  HierarchyChanged();
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), NextInstanceId())));
  return objects_.back().get();
}

GameObject* Scene::CreateGameObject(std::string name, Transform* parent) {
  if (parent != nullptr && &parent->gameObject().scene() != this) parent = nullptr;
  GameObject* object = NewObject(std::move(name));
  object->transform_.parent_ = parent;
  object->transform_.Siblings().push_back(&object->transform_);
  RefreshActive(*object);
  return object;
}

// ---- copies -------------------------------------------------------------------------

GameObject* Scene::CloneTree(const GameObject& source, CloneMap& map) {
  GameObject* copy = NewObject(source.name_);
  copy->activeSelf_ = source.activeSelf_;
  copy->transform_.localPosition_ = source.transform_.localPosition_;
  copy->transform_.localScale_ = source.transform_.localScale_;
  copy->transform_.localRotation_ = source.transform_.localRotation_;
  map.objects_.emplace_back(&source, copy);
  for (const auto& original : source.components_) {
    if (original->dead_) continue;
    std::unique_ptr<Component> clone = original->Clone();
    const Component& o = *original;
    const Component* made = clone.get();
    if (made == nullptr || typeid(*made) != typeid(o)) {
      throw std::logic_error("component on '" + source.name_ + "' cannot be copied: " + typeid(o).name() +
                             " lacks a Clone of its own (derive from ComponentOf)");
    }
    clone->gameObject_ = copy;
    clone->transform_ = &copy->transform_;
    clone->scene_ = this;
    clone->instanceId_ = NextInstanceId();
    map.components_.emplace_back(original.get(), clone.get());
    copy->components_.push_back(std::move(clone));
  }
  for (Transform* child : source.transform_.children_) {
    if (child->gameObject_->dead_) continue;
    GameObject* childCopy = CloneTree(*child->gameObject_, map);
    childCopy->transform_.parent_ = &copy->transform_;
    copy->transform_.children_.push_back(&childCopy->transform_);
  }
  return copy;
}

void Scene::RemapTree(GameObject& object, const CloneMap& map) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) object.components_[i]->RemapReferences(map);
  for (Transform* child : object.transform_.children_) RemapTree(*child->gameObject_, map);
}

void Scene::Register(GameObject& object) {
  for (const auto& c : object.components_) AddToUpdateOrder(*c);
  for (Transform* child : object.transform_.children_) Register(*child->gameObject_);
}

GameObject* Scene::Instantiate(const GameObject& templateObject, Transform* parent) {
  if (parent != nullptr && &parent->gameObject().scene() != this) parent = nullptr;
  std::size_t firstNew = objects_.size();
  CloneMap map;
  GameObject* root = nullptr;
  try {
    root = CloneTree(templateObject, map);
  } catch (...) {
    // Nothing of the partial copy was attached or registered yet.
    objects_.erase(objects_.begin() + static_cast<std::ptrdiff_t>(firstNew), objects_.end());
    throw;
  }
  map.Sort();
  RemapTree(*root, map);
  root->transform_.parent_ = parent;
  root->transform_.Siblings().push_back(&root->transform_);
  Register(*root);
  RefreshActive(*root);
  return root;
}

// ---- activation ---------------------------------------------------------------------

void Scene::RefreshActive(GameObject& object) {
  Transform* parent = object.transform_.parent_;
  bool parentActive = parent == nullptr || parent->gameObject_->activeInHierarchy_;
  if (UpdateActiveFlags(object, parentActive)) RunActivation(object);
}

// Sets the cached flags of the subtree first, so callbacks see a consistent tree.
bool Scene::UpdateActiveFlags(GameObject& object, bool parentActive) {
  bool active = parentActive && object.activeSelf_ && !object.dead_;
  if (active == object.activeInHierarchy_) return false;  // children depend only on this
  object.activeInHierarchy_ = active;
  for (Transform* child : object.transform_.children_) UpdateActiveFlags(*child->gameObject_, active);
  return true;
}

// Callbacks may switch, add or reparent anything; every step re-reads the live state and
// RefreshComponent is idempotent, so nested changes settle without double calls.
void Scene::RunActivation(GameObject& object) {
  if (!object.activeInHierarchy_ && object.routineCount_ > 0) routines_.StopOnObject(object);
  for (std::size_t i = 0; i < object.components_.size(); ++i) RefreshComponent(*object.components_[i]);
  for (std::size_t i = 0; i < object.transform_.children_.size(); ++i) {
    RunActivation(*object.transform_.children_[i]->gameObject_);
  }
}

void Scene::RefreshComponent(Component& c) {
  if (c.dead_) return;
  GameObject& object = *c.gameObject_;
  if (object.activeInHierarchy_ && !c.awake_) {
    c.awake_ = true;
    c.Awake();
  }
  bool want = c.awake_ && c.enabled_ && object.activeInHierarchy_ && !c.dead_;
  if (want && !c.live_) {
    SetLive(c, true);
    QueueStart(c);
    c.OnEnable();
  } else if (!want && c.live_) {
    SetLive(c, false);
    c.OnDisable();
  }
}

void Scene::AddToUpdateOrder(Component& c) {
  c.updateOrder_ = nextUpdateOrder_++;
  components_.push_back(&c);
}

// Most components that come and go with pooled objects are in none of the lists: their
// switch is a few flag tests, and the list work stays out of line.
void Scene::SetLive(Component& c, bool live) {
  if (c.live_ == live) return;
  c.live_ = live;
  const bool listed = !(c.baseUpdate_ || c.updateAsleep_) || !c.baseLateUpdate_ ||
                      !(c.baseWillRender_ || !willRendersKept_);
  if (listed) [[unlikely]] {
    ChangeLiveLists(c, live);
  }
  if (c.HasTag(Component::TAG_LAYOUT) || c.HasTag(Component::TAG_WIDGET)) [[unlikely]] {
    ChangeTagLists(c, live);
  }
}

void Scene::ChangeLiveLists(Component& c, bool live) {
  auto change = [&c, live](LiveList& list, bool baseOnly) {
    if (baseOnly) return;
    if (live) {
      list.Insert(c, c.updateOrder_);
    } else {
      list.Erase(c, c.updateOrder_);
    }
  };
  change(liveUpdates_, c.baseUpdate_ || c.updateAsleep_);
  change(liveLateUpdates_, c.baseLateUpdate_);
  change(liveWillRenders_, c.baseWillRender_ || !willRendersKept_);
}

void Scene::ChangeTagLists(Component& c, bool live) {
  auto keep = [&c, live](std::vector<Component*>& list) {
    if (live) {
      list.push_back(&c);
    } else {
      std::erase(list, &c);
    }
  };
  if (c.HasTag(Component::TAG_LAYOUT)) keep(liveLayouts_);
  if (c.HasTag(Component::TAG_WIDGET)) keep(liveWidgets_);
}

void Scene::SetUpdateAsleep(Component& c, bool asleep) {
  c.updateAsleep_ = asleep;
  if (!c.live_ || c.baseUpdate_) return;  // SetLive puts it in its place when it goes live
  if (!asleep) {
    liveUpdates_.Insert(c, c.updateOrder_);
  } else {
    liveUpdates_.Erase(c, c.updateOrder_);
  }
}

void Scene::QueueStart(Component& c) {
  if (c.started_ || c.startQueued_) return;
  c.startQueued_ = true;
  startQueue_.push_back(&c);
}

// ---- frame phases -------------------------------------------------------------------

void Scene::RunStarts() {
  // Starts queued by a Start run in this same pass.
  for (std::size_t i = 0; i < startQueue_.size(); ++i) {
    Component* c = startQueue_[i];
    c->startQueued_ = false;
    // A component switched off meanwhile is queued again by its next OnEnable.
    if (c->started_ || !c->live_ || c->destroyPending_) continue;
    c->started_ = true;
    c->Start();
  }
  startQueue_.clear();
}

// In update order, as a walk over every component would: a component that becomes live
// during the pass is called when its place comes, one that leaves it is not.
template <class Call>
void Scene::RunLive(LiveList& live, bool Component::*baseOnly, Call call) {
  live.Walk([&live, baseOnly, &call](Component& c) {
    if (c.started_ && c.live_ && !c.destroyPending_) call(c);
    // It does nothing per frame, now or later: it leaves the list for good.
    if (c.*baseOnly && !c.dead_) live.Erase(c, c.updateOrder_);
  });
}

void Scene::RunUpdates() {
  RunLive(liveUpdates_, &Component::baseUpdate_, [](Component& c) { c.Update(); });
}

void Scene::RunLateUpdates() {
  parking_.BeginPass(Time::deltaTime(), Time::unscaledDeltaTime());
  const RaisedFlag running(lateUpdatesRunning_);
  lateUpdateRunning_ = 0;
  RunLive(liveLateUpdates_, &Component::baseLateUpdate_, [this](Component& c) {
    lateUpdateRunning_ = c.updateOrder_;
    c.LateUpdate();
  });
}

bool Scene::ParkLateUpdate(Component& c, LateUpdateParking::CatchUp catchUp) {
  if (!liveLateUpdates_.Erase(c, c.updateOrder_)) return false;
  parking_.Park(c, catchUp);
  return true;
}

void Scene::UnparkLateUpdate(Component& c) {
  parking_.Unpark(c);
  if (c.live_) liveLateUpdates_.Insert(c, c.updateOrder_);
}

void Scene::RunWillRenders() {
  RunLive(liveWillRenders_, &Component::baseWillRender_, [](Component& c) { c.OnWillRender(); });
}

void Scene::SetWillRendersKept(bool kept) {
  if (kept == willRendersKept_) return;
  willRendersKept_ = kept;
  liveWillRenders_.Clear();
  if (kept) {
    for (Component* c : components_) {
      if (c->live_ && !c->baseWillRender_)
        liveWillRenders_.Append(*c, c->updateOrder_);  // components_ is in update order
    }
  }
}

void Scene::NotifyPause(bool paused) {
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i];
    if (c->live_ && !c->destroyPending_) c->OnApplicationPause(paused);
  }
}

GameObject* Scene::Find(std::string_view name) const {
  struct Walk {
    static GameObject* In(const Transform& t, std::string_view n) {
      GameObject& o = t.gameObject();
      if (!o.activeInHierarchy()) return nullptr;
      if (o.name() == n) return &o;
      for (Transform* child : t.children_) {
        if (GameObject* found = In(*child, n)) return found;
      }
      return nullptr;
    }
  };
  for (Transform* root : roots_) {
    if (GameObject* found = Walk::In(*root, name)) return found;
  }
  return nullptr;
}

// ---- destruction --------------------------------------------------------------------

void Scene::MarkDestroyPending(GameObject& object) {
  object.destroyPending_ = true;
  for (const auto& c : object.components_) c->destroyPending_ = true;
  for (Transform* child : object.transform_.children_) MarkDestroyPending(*child->gameObject_);
}

void Scene::Destroy(GameObject* object) {
  // Already pending, itself or through an ancestor whose teardown will reach it.
  if (object == nullptr || &object->scene() != this || object->destroyPending_) return;
  MarkDestroyPending(*object);
  destroyObjects_.push_back(object);
}

void Scene::Destroy(Component* component) {
  if (component == nullptr || &component->scene() != this || component->dead_) return;
  if (component->destroyPending_) return;
  component->destroyPending_ = true;
  destroyComponents_.push_back(component);
}

// First every live component of the subtree is disabled, then every awake one gets
// OnDestroy; both in depth-first, sibling, component order.
void Scene::TearDown(GameObject& object) {
  if (object.dead_) return;
  DisableForTearDown(object);
  DestroyCallbacks(object);
}

void Scene::DisableForTearDown(GameObject& object) {
  if (object.dead_) return;
  object.dead_ = true;
  object.destroyPending_ = true;
  object.activeInHierarchy_ = false;
  dying_.push_back(&object);
  if (object.routineCount_ > 0) routines_.StopOnObject(object);
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    c.destroyPending_ = true;
    if (c.live_) {
      SetLive(c, false);
      c.OnDisable();
    }
  }
  for (std::size_t i = 0; i < object.transform_.children_.size(); ++i) {
    DisableForTearDown(*object.transform_.children_[i]->gameObject_);
  }
}

void Scene::DestroyCallbacks(GameObject& object) {
  for (std::size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (c.dead_) continue;
    c.dead_ = true;
    if (c.awake_) c.OnDestroy();
  }
  for (std::size_t i = 0; i < object.transform_.children_.size(); ++i) {
    DestroyCallbacks(*object.transform_.children_[i]->gameObject_);
  }
}

void Scene::TearDownComponent(Component& c) {
  if (c.dead_) return;
  if (c.gameObject_->routineCount_ > 0) routines_.StopOwnedBy(c);
  if (c.live_) {
    SetLive(c, false);
    c.OnDisable();
  }
  c.dead_ = true;
  if (c.awake_) c.OnDestroy();
}

void Scene::FlushDestroyed() {
  if (destroyObjects_.empty() && destroyComponents_.empty()) return;
  std::size_t nextObject = 0;
  std::size_t nextComponent = 0;
  for (;;) {
    // Callbacks may destroy more; keep going until both lists are drained.
    while (nextObject < destroyObjects_.size()) TearDown(*destroyObjects_[nextObject++]);
    while (nextComponent < destroyComponents_.size()) TearDownComponent(*destroyComponents_[nextComponent++]);
    // Objects moved under a dying object by those callbacks die with it.
    bool more = false;
    for (std::size_t i = 0; i < dying_.size(); ++i) {
      for (Transform* child : dying_[i]->transform_.children_) {
        if (!child->gameObject_->dead_) {
          destroyObjects_.push_back(child->gameObject_);
          more = true;
        }
      }
    }
    // Components added to a dying object by those callbacks die too.
    for (GameObject* object : dying_) {
      for (const auto& c : object->components_) {
        if (!c->dead_) {
          c->destroyPending_ = true;
          destroyComponents_.push_back(c.get());
          more = true;
        }
      }
    }
    if (!more && nextObject == destroyObjects_.size() && nextComponent == destroyComponents_.size()) break;
  }
  ReleaseDead();
}

void Scene::ReleaseDead() {
  HierarchyChanged();
  std::erase_if(components_, [](Component* c) { return c->dead_; });
  std::erase_if(startQueue_, [](Component* c) { return c->dead_; });
  // Components removed on their own from objects that live on.
  for (Component* c : destroyComponents_) {
    GameObject& owner = *c->gameObject_;
    if (owner.dead_) continue;
    std::erase_if(owner.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  }
  // Detach the top of every dying subtree from the part of the tree that lives on.
  for (GameObject* object : dying_) {
    Transform& t = object->transform_;
    if (t.parent_ != nullptr && t.parent_->gameObject_->dead_) continue;
    std::vector<Transform*>& siblings = t.Siblings();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &t), siblings.end());
  }
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->dead_; });
  // An object moved out of a dying subtree before the flush lives on.
  for (const auto& object : objects_) {
    if (!object->destroyPending_) continue;
    object->destroyPending_ = false;
    for (const auto& c : object->components_) c->destroyPending_ = false;
  }
  destroyObjects_.clear();
  destroyComponents_.clear();
  dying_.clear();
}

}  // namespace engine
