#pragma once

#include <memory>
#include <string>

namespace engine {

// Anything the engine can destroy: objects and their components. A destroyed
// object's Ref reads as null from the end of the frame in which it was destroyed.
class Object {
 public:
  explicit Object(std::string objectName = {}) : name(std::move(objectName)) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;

  std::weak_ptr<const void> LifeToken() const { return life_; }

 private:
  std::shared_ptr<const void> life_ = std::make_shared<int>(0);
};

// A reference that turns null once its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target) {
    if (target) {
      token_ = target->LifeToken();
    }
  }
  Ref(T& target) : Ref(&target) {}

  T* get() const { return token_.expired() ? nullptr : target_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  T* target_ = nullptr;
  std::weak_ptr<const void> token_;
};

}  // namespace engine
