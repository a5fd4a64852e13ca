#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

namespace engine {

class Engine;

// An object of a scene: a name, a tag, a layer, an active flag, a transform
// with parent and children, and components. Created and destroyed by the Engine.
class GameObject : public Object {
 public:
  GameObject(Engine& engine, std::string objectName);
  ~GameObject() override;

  std::string tag = "Untagged";
  int layer = 0;

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Engine& engine() const { return *engine_; }

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (auto* t = dynamic_cast<T*>(c.get())) {
        return t;
      }
    }
    return nullptr;
  }

  template <class T>
  T* GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) {
      return t;
    }
    for (Transform* child : transform_.children()) {
      if (auto* t = child->gameObject()->GetComponentInChildren<T>()) {
        return t;
      }
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The first descendant (or this object) with the given name.
  GameObject* FindChild(std::string_view childName);

  bool survivesLoads() const { return survivesLoads_; }
  bool destroyPending() const { return destroyPending_; }

 private:
  friend class Engine;
  void Attach(std::unique_ptr<Component> component);
  void RemoveComponent(Component* component);
  void RefreshLiveState();

  Engine* engine_;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  bool active_ = true;
  bool survivesLoads_ = false;
  bool destroyPending_ = false;
};

}  // namespace engine
