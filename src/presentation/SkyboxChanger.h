#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace engine {
class Dropdown;
}  // namespace engine

// A sky chooser: the drop-down on the same object picks the scene's sky.
class SkyboxChanger : public engine::Behaviour {
 public:
  std::vector<std::string> Skyboxes;  // sky materials, by the drop-down's index
  engine::Ref<engine::Dropdown> _dropdown;

  // Finds the drop-down on this object.
  void Awake() override;

  // Sets the scene's sky to the drop-down's choice. A choice with no sky behind
  // it (more options than skies) leaves the sky as it is and says so in the log.
  void ChangeSkybox();
};
