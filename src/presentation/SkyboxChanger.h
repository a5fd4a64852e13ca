#pragma once

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Object.h"

namespace engine {
class Dropdown;
class Light;
}  // namespace engine

// A sky chooser: the drop-down on the same object picks the scene's sky, and
// the light that sky gives: the sun's colour and strength and the ambient
// light, so that a night looks like one even where the sky is out of view.
class SkyboxChanger : public engine::Behaviour {
 public:
  struct SkyLight {
    engine::Color ambient;
    engine::Color sun;
    float sunIntensity = 1;
  };

  std::vector<std::string> Skyboxes;  // sky materials, by the drop-down's index
  // The light of each sky, by the same index; a sky without one leaves the
  // light as it is.
  std::vector<SkyLight> Lights;
  engine::Ref<engine::Light> Sun;
  engine::Ref<engine::Dropdown> _dropdown;

  // Finds the drop-down on this object.
  void Awake() override;

  // Sets the scene's sky and its light to the drop-down's choice. A choice
  // with no sky behind it (more options than skies) leaves the sky as it is
  // and says so in the log.
  void ChangeSkybox();
};
