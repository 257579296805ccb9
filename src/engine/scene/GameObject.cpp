/*
 * Changes an object's own fields first and then tells its scene, which works out the consequences
 * for the hierarchy and the callbacks.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/InstanceId.h"
#include "engine/scene/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name, std::int32_t instanceId)
    : name_(std::move(name)), scene_(&scene), instanceId_(instanceId), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  if (!dead_) scene_->RefreshActive(*this);
}

void GameObject::SetName(std::string value) {
  name_ = std::move(value);
  scene_->HierarchyChanged();
}

// The back pointers and id are set before RefreshComponent, since Awake and OnEnable may run
// inside it and use them. The returned pointer survives growth of components_, which moves only
// the owning pointers.
Component* GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  c->transform_ = &transform_;
  c->scene_ = scene_;
  c->instanceId_ = NextInstanceId();
  // Joining a dying object means dying with it (FlushDestroyed picks it up).
  c->destroyPending_ = destroyPending_;
  components_.push_back(std::move(component));
  scene_->HierarchyChanged();
  scene_->AddToUpdateOrder(*c);
  scene_->RefreshComponent(*c);
  return c;
}

}  // namespace engine
