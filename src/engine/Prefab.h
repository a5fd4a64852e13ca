#pragma once

#include <functional>
#include <string>

namespace engine {

class GameObject;

// A template object: a name and the recipe that gives a fresh object its
// components and children. Engine::Instantiate makes copies of it.
struct Prefab {
  std::string name;
  std::function<void(GameObject&)> build;
};

}  // namespace engine
