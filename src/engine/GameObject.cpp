#include "engine/GameObject.h"

#include <algorithm>

#include "engine/Engine.h"

namespace engine {

GameObject::GameObject(Engine& engine, std::string objectName)
    : Object(std::move(objectName)), engine_(&engine), transform_(this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t; t = t->parent()) {
    if (!t->gameObject()->active_) {
      return false;
    }
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (active_ == active) {
    return;
  }
  active_ = active;
  if (active) {
    engine_->AwakePending();
  }
  RefreshLiveState();
}

void GameObject::RefreshLiveState() {
  // OnEnable/OnDisable may add components or move children: walk copies.
  std::vector<Component*> components;
  for (auto& c : components_) {
    components.push_back(c.get());
  }
  for (Component* c : components) {
    c->RefreshLive();
  }
  const std::vector<Transform*> children = transform_.children();
  for (Transform* child : children) {
    child->gameObject()->RefreshLiveState();
  }
}

GameObject* GameObject::FindChild(std::string_view childName) {
  if (name == childName) {
    return this;
  }
  for (Transform* child : transform_.children()) {
    if (auto* found = child->gameObject()->FindChild(childName)) {
      return found;
    }
  }
  return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  component->owner_ = this;
  Component& c = *component;
  components_.push_back(std::move(component));
  engine_->OnAttached(c);
}

void GameObject::RemoveComponent(Component* component) {
  std::erase_if(components_, [component](const auto& c) { return c.get() == component; });
}

}  // namespace engine
