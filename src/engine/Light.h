#pragma once

#include "engine/Color.h"
#include "engine/Component.h"

namespace engine {

enum class LightType { Directional, Spot, Point };

// A light in the scene. It shines along its object's forward axis (directional
// and spot) or all round (point) from its object's position.
class Light : public Component {
 public:
  LightType type = LightType::Directional;
  float intensity = 1;
  // How much of it bounces back as indirect light.
  float bounceIntensity = 1;
  Color color = Color::white;
  float range = 10;      // spot and point: world units
  float spotAngle = 30;  // spot: the full cone angle, degrees
};

}  // namespace engine
