#include <gtest/gtest.h>

#include "RigWorld.h"
#include "engine/Math.h"
#include "presentation/Camera.h"
#include "support/VectorExpect.h"

namespace {

using engine::Vector3;

float AngleTo(const engine::Transform& t, const Vector3& euler) {
  return engine::Angle(t.rotation(), engine::Euler(euler));
}

// A rig whose camera carries the switch, over a table standing as the scene
// stands it.
struct SwitchWorld : RigWorld {
  engine::GameObject& table = engine.CreateObject("Table");
  Camera& view = cameraObject.AddComponent<Camera>();

  SwitchWorld() {
    table.transform().position({4, -0.4f, 4});
    table.transform().eulerAngles({-90, 0, 0});
    view.m_Table = &table;
    engine.Tick(0);  // the switch starts and takes the starting pose
  }
};

TEST(BoardViewSwitch, FirstPressGivesTheOverviewWithTheTableSquaredToIt) {
  SwitchWorld w;
  EXPECT_TRUE(w.view.m_IsCameraChanged);
  w.view.M_RotateBoard();
  EXPECT_FALSE(w.view.m_IsCameraChanged);
  ExpectNear(w.cameraObject.transform().position(), {-9.5f, 18.1f, -9.3f});
  EXPECT_LT(AngleTo(w.cameraObject.transform(), {45, 45, 0}), 1e-2f);
  EXPECT_EQ(w.camera.fieldOfView, 22);
  EXPECT_LT(AngleTo(w.table.transform(), {-90, 45, 0}), 1e-2f);
  // Looking down 45 degrees along the diagonal from white's corner.
  ExpectNear(w.cameraObject.transform().forward(), {0.5f, -0.70711f, 0.5f});
}

TEST(BoardViewSwitch, SecondPressRestoresTheStartingViewNotTheTurnedOne) {
  SwitchWorld w;
  const Vector3 startPosition = w.cameraObject.transform().position();
  const engine::Quaternion startRotation = w.cameraObject.transform().rotation();
  // The player turns and zooms, then switches, turns the overview, and comes back.
  for (int i = 0; i < 20; ++i) {
    w.Frame({RigWorld::Finger(0, {600, 300}, {100, -60})});
  }
  w.Frame(RigWorld::Pinch(180, 40));
  w.view.M_RotateBoard();
  for (int i = 0; i < 20; ++i) {
    w.Frame({RigWorld::Finger(0, {600, 300}, {-100, 30})});
  }
  w.view.M_RotateBoard();
  EXPECT_TRUE(w.view.m_IsCameraChanged);
  ExpectNear(w.cameraObject.transform().position(), startPosition);
  EXPECT_LT(engine::Angle(w.cameraObject.transform().rotation(), startRotation), 1e-2f);
  EXPECT_EQ(w.camera.fieldOfView, 30);
  EXPECT_LT(AngleTo(w.table.transform(), {-90, 0, 0}), 1e-2f);
  // The rig keeps orbiting from there.
  w.view.M_RotateBoard();
  ExpectNear(w.cameraObject.transform().position(), {-9.5f, 18.1f, -9.3f});
}

TEST(BoardViewSwitch, TheOrbitNeverRollsTheViewAfterASwitch) {
  SwitchWorld w;
  // Tilts up and down (and turns by `sideways` a frame), checking that the
  // view's right edge stays level: the tilt turns about the view's own axis.
  auto dragAndCheck = [&w](const char* when, float sideways) {
    for (int i = 0; i < 40; ++i) {
      w.Frame({RigWorld::Finger(0, {600, 300}, {sideways, i < 15 ? 15.0f : -15.0f})});
      EXPECT_NEAR(w.cameraObject.transform().right().y, 0, 1e-4f) << when << ", frame " << i;
    }
  };
  dragAndCheck("from the start", 0);
  w.view.M_RotateBoard();
  dragAndCheck("in the overview", 15);  // leaves the rig turned well away from its start
  w.view.M_RotateBoard();
  dragAndCheck("back from the overview", 0);
}

TEST(BoardViewSwitch, WithoutACameraThereIsNothingToSwitch) {
  engine::Engine engine;
  auto& object = engine.CreateObject("NoCamera");
  object.transform().position({1, 2, 3});
  auto& view = object.AddComponent<Camera>();
  engine.Tick(0);
  view.M_RotateBoard();
  EXPECT_TRUE(view.m_IsCameraChanged);
  ExpectNear(object.transform().position(), {1, 2, 3});
}

}  // namespace
