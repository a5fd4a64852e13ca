#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ray.h"

namespace engine {

class Engine;

// What a camera draws behind the scene.
enum class CameraClearFlags { Skybox, SolidColor };

// A perspective camera looking along its object's forward axis, drawing to the
// whole screen. With several, the backend draws them in ascending depth.
class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color clearColor = Color::FromBytes(49, 77, 121, 0);
  float depth = 0;
  // This camera's own sky (engine/SkyNames.h), shown when the scene sets none.
  std::string skybox;

  // The ray from the camera through a screen point (pixels, origin bottom-left).
  Ray ScreenPointToRay(const Vector2& screenPoint) const;
  // Pixel position (x, y) of a world point, z its depth in front of the camera.
  Vector3 WorldToScreenPoint(const Vector3& worldPoint) const;
  glm::mat4 viewMatrix() const;
  glm::mat4 projectionMatrix() const;
  float aspect() const;

  // Of the enabled cameras in active objects tagged "MainCamera", the one of
  // lowest depth (the first created among equals); null when there is none.
  static Camera* main(const Engine& engine);
};

}  // namespace engine
