#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

// Assets by path ("Audio/Battle"). The asset makers register what they build;
// behaviours load by path and type, and get null for anything unknown.
class Resources {
 public:
  template <class T>
  void Register(std::string path, std::shared_ptr<T> asset) {
    assets_[Key{std::move(path), typeid(T)}] = std::move(asset);
  }

  template <class T>
  std::shared_ptr<T> Load(std::string_view path) const {
    auto it = assets_.find(Key{std::string(path), typeid(T)});
    return it == assets_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

 private:
  struct Key {
    std::string path;
    std::type_index type;
    bool operator<(const Key& o) const { return path != o.path ? path < o.path : type < o.type; }
  };
  std::map<Key, std::shared_ptr<void>> assets_;
};

}  // namespace engine
