#include "presentation/SkyboxChanger.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/Log.h"
#include "engine/ui/Dropdown.h"

void SkyboxChanger::Awake() {
  _dropdown = gameObject().GetComponent<engine::Dropdown>();
}

void SkyboxChanger::ChangeSkybox() {
  const engine::Dropdown* dropdown = _dropdown.get();
  if (!dropdown) {
    return;
  }
  const int index = dropdown->value();
  if (index < 0 || static_cast<std::size_t>(index) >= Skyboxes.size()) {
    engine::Log::Warning("no sky for choice " + std::to_string(index));
    return;
  }
  const auto at = static_cast<std::size_t>(index);
  engine().renderSettings().skybox = Skyboxes[at];
  if (at >= Lights.size()) {
    return;
  }
  engine().renderSettings().ambientLight = Lights[at].ambient;
  if (engine::Light* sun = Sun.get()) {
    sun->color = Lights[at].sun;
    sun->intensity = Lights[at].sunIntensity;
  }
}
