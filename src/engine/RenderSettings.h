#pragma once

#include <string>

#include "engine/Color.h"

namespace engine {

// The look of the whole scene, owned by the engine. Each scene load starts
// from these defaults, so one scene's fog never leaks into the next.
struct RenderSettings {
  bool fog = false;
  Color fogColor = Color::FromBytes(128, 128, 128);
  // Exponential-squared fog: visibility falls as exp(-(density * distance)^2).
  float fogDensity = 0.01f;
  // The sky the backend draws behind everything (engine/SkyNames.h); empty
  // leaves each camera its own sky, or its clear colour.
  std::string skybox;
  Color ambientLight = Color::FromBytes(54, 58, 66);
};

}  // namespace engine
