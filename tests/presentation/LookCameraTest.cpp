#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "presentation/LookCamera.h"
#include "support/VectorExpect.h"

namespace {

using engine::Vector3;

// A free-look camera under a turned parent: everything it does is local.
struct LookWorld {
  engine::Engine engine;
  engine::GameObject& parent = engine.CreateObject("Holder");
  engine::GameObject& object = engine.CreateObject("FreeLook", &parent.transform());
  LookCamera& look = object.AddComponent<LookCamera>();

  LookWorld() {
    parent.transform().eulerAngles({0, 90, 0});
    object.transform().localEulerAngles({0, 30, 0});
    engine.Tick(0);
  }
  void Frame(float mouseX, float mouseY) {
    engine.input().SetAxis("Mouse X", mouseX);
    engine.input().SetAxis("Mouse Y", mouseY);
    engine.Tick(1.0 / 60);
  }
};

TEST(LookCamera, TheRightButtonTurnsByTheMouseAxes) {
  LookWorld w;
  w.engine.input().PressMouse(1);
  w.Frame(2, 1);  // 5 degrees per unit of each axis
  EXPECT_EQ(w.look.rotY, 5);
  ExpectNear(w.object.transform().localEulerAngles(), {355, 40, 0}, 1e-3f);
  w.Frame(-1, 0);
  ExpectNear(w.object.transform().localEulerAngles(), {355, 35, 0}, 1e-3f);
  // Released, the mouse turns nothing; the axes last one frame anyway.
  w.engine.input().ReleaseMouse(1);
  w.Frame(3, 3);
  ExpectNear(w.object.transform().localEulerAngles(), {355, 35, 0}, 1e-3f);
  EXPECT_EQ(w.look.rotY, 5);
}

TEST(LookCamera, TheLeftButtonDoesNotTurn) {
  LookWorld w;
  w.engine.input().PressMouse(0);
  w.Frame(4, 4);
  EXPECT_EQ(w.look.rotY, 0);
  ExpectNear(w.object.transform().localEulerAngles(), {0, 30, 0}, 1e-3f);
}

TEST(LookCamera, ThePitchStopsShortOfStraightUpAndDown) {
  LookWorld w;
  w.engine.input().PressMouse(1);
  w.Frame(0, 100);
  EXPECT_EQ(w.look.rotY, 89.5f);
  EXPECT_NEAR(w.object.transform().localEulerAngles().x, 360 - 89.5f, 1e-2f);
  w.Frame(0, -1000);
  EXPECT_EQ(w.look.rotY, -89.5f);
  EXPECT_NEAR(w.object.transform().localEulerAngles().x, 89.5f, 1e-2f);
}

TEST(LookCamera, HoldingULiftsItHighAboveItsParent) {
  LookWorld w;
  w.parent.transform().position({10, 0, 0});
  w.object.transform().localPosition({1, 2, 3});
  w.Frame(0, 0);
  ExpectNear(w.object.transform().localPosition(), {1, 2, 3});
  w.engine.input().Press("u");
  w.Frame(0, 0);
  ExpectNear(w.object.transform().localPosition(), {0, 3500, 0});
  ExpectNear(w.object.transform().position(), {10, 3500, 0});
}

}  // namespace
