#pragma once

#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "presentation/CameraTest.h"

// A board rig on a stepped clock: a pivot over the board carrying the orbit,
// with its camera behind it, as the match scene builds one.
struct RigWorld {
  static constexpr double kFrame = 1.0 / 60;

  engine::Engine engine;
  engine::GameObject& rig = engine.CreateObject("Rig");
  engine::GameObject& cameraObject = engine.CreateObject("Main Camera", &rig.transform());
  engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
  CameraTest* orbit = nullptr;

  RigWorld(float dampingX = 0.1f, float dampingY = 0.1f) {
    rig.transform().position({4, 0, 4});
    rig.transform().eulerAngles({45, 0, 0});
    cameraObject.transform().localPosition({0, 0, -15});
    camera.fieldOfView = 30;
    orbit = &rig.AddComponent<CameraTest>();
    orbit->m_XLerpRate = dampingX;
    orbit->m_YLerpRate = dampingY;
    engine.Tick(0);  // Start; no touches yet
  }

  // Runs one frame with these touches down.
  void Frame(std::vector<engine::Touch> touches = {}) {
    engine.input().SetTouches(std::move(touches));
    engine.Tick(kFrame);
    engine.input().SetTouches({});
  }

  static engine::Touch Finger(int id, engine::Vector2 position, engine::Vector2 delta,
                              engine::TouchPhase phase = engine::TouchPhase::Moved) {
    engine::Touch t;
    t.fingerId = id;
    t.position = position;
    t.deltaPosition = delta;
    t.phase = phase;
    return t;
  }
  // Two fingers on a horizontal line, `gap` pixels apart now, each having moved
  // `step` pixels towards (negative: away from) the other this frame.
  static std::vector<engine::Touch> Pinch(float gap, float step) {
    const engine::Vector2 centre{640, 360};
    return {Finger(0, centre - engine::Vector2(gap / 2, 0), {step, 0}),
            Finger(1, centre + engine::Vector2(gap / 2, 0), {-step, 0})};
  }

  engine::Vector3 euler() const { return rig.transform().eulerAngles(); }
};
