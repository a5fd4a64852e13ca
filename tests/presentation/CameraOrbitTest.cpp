#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RigWorld.h"
#include "support/VectorExpect.h"

namespace {

using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

// Yaw difference folded into -180..180, so that a turn through 0 reads small.
float YawStep(float before, float after) {
  return std::remainder(after - before, 360.0f);
}

struct DragCase {
  const char* name;
  std::vector<engine::Touch> touches;
  float xMovement;  // expected drag step added to the yaw rate
  float yMovement;
};

class OrbitDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(OrbitDrag, OneMovingFingerAddsItsClampedStepToTheTurnRates) {
  RigWorld w;
  const DragCase& c = GetParam();
  const Vector3 before = w.euler();
  w.Frame(c.touches);
  EXPECT_NEAR(w.orbit->xMovement, c.xMovement, 1e-6f);
  EXPECT_NEAR(w.orbit->yMovement, c.yMovement, 1e-6f);
  // The step is added, then a tenth of the rate is lost, then the rig turns by it.
  EXPECT_NEAR(w.orbit->xRotation, c.xMovement * 0.9f, 1e-6f);
  EXPECT_NEAR(w.orbit->yRotation, c.yMovement * 0.9f, 1e-6f);
  const Vector3 after = w.euler();
  EXPECT_NEAR(YawStep(before.y, after.y), c.xMovement * 0.9f, 1e-4f) << "right turns the yaw up";
  EXPECT_NEAR(after.x - before.x, -c.yMovement * 0.9f, 1e-4f) << "up lowers the tilt";
  EXPECT_NEAR(after.z, 0, 1e-4f);
}

const std::vector<engine::Touch> kTwoFingers = {RigWorld::Finger(0, {400, 300}, {100, 40}),
                                                RigWorld::Finger(1, {800, 300}, {100, 40})};

INSTANTIATE_TEST_SUITE_P(
    Cases, OrbitDrag,
    ::testing::Values(
        // 100 px in a frame counts as 15: 15 x 0.01 degrees.
        DragCase{"Right100", {RigWorld::Finger(0, {600, 300}, {100, 0})}, 0.15f, 0},
        DragCase{"Left100", {RigWorld::Finger(0, {600, 300}, {-100, 0})}, -0.15f, 0},
        DragCase{"Up100", {RigWorld::Finger(0, {600, 300}, {0, 100})}, 0, 0.15f},
        DragCase{"SmallDiagonal", {RigWorld::Finger(0, {600, 300}, {7, -3})}, 0.07f, -0.03f},
        DragCase{"TwoFingersTurnNothing", kTwoFingers, 0, 0},
        DragCase{"APressThatDidNotMove",
                 {RigWorld::Finger(0, {600, 300}, {80, 80}, TouchPhase::Began)},
                 0,
                 0},
        DragCase{"ALift", {RigWorld::Finger(0, {600, 300}, {80, 80}, TouchPhase::Ended)}, 0, 0}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(Orbit, AfterTheFingerLiftsTheViewKeepsTurningSlowerEachFrame) {
  RigWorld w;
  for (int i = 0; i < 5; ++i) {
    w.Frame({RigWorld::Finger(0, {600, 300}, {40, 0})});
  }
  float rate = w.orbit->xRotation;
  ASSERT_GT(rate, 0.3f);
  float yaw = w.euler().y;
  for (int frame = 0; frame < 120; ++frame) {
    w.Frame();
    const float turned = YawStep(yaw, w.euler().y);
    yaw = w.euler().y;
    EXPECT_NEAR(w.orbit->xRotation, rate * 0.9f, 1e-6f) << "frame " << frame;
    EXPECT_NEAR(turned, w.orbit->xRotation, 1e-4f) << "frame " << frame;
    EXPECT_GT(turned, 0) << "frame " << frame;
    rate = w.orbit->xRotation;
  }
  EXPECT_LT(rate, 1e-5f) << "the turn dies away";
}

TEST(Orbit, TheTwoAxesDampAtTheirOwnRatesWithTheRateClampedToOne) {
  RigWorld w(0.5f, 3.0f);  // a rate above 1 stops at once rather than reversing
  w.Frame({RigWorld::Finger(0, {600, 300}, {100, 100})});
  EXPECT_NEAR(w.orbit->xRotation, 0.075f, 1e-6f);
  EXPECT_EQ(w.orbit->yRotation, 0);
  w.Frame();
  EXPECT_NEAR(w.orbit->xRotation, 0.0375f, 1e-6f);
  EXPECT_EQ(w.orbit->yRotation, 0);
}

struct ClampCase {
  const char* name;
  Vector3 start;    // the rig's Euler angles before the frame
  Vector3 clamped;  // after it, with no turn under way
};

class OrbitClamp : public ::testing::TestWithParam<ClampCase> {};

TEST_P(OrbitClamp, TiltComesBackIntoRangeAndRollToZero) {
  RigWorld w;
  w.rig.transform().eulerAngles(GetParam().start);
  w.Frame();
  ExpectNear(w.orbit->clampAngles, GetParam().clamped, 1e-3f);
  ExpectNear(w.euler(), GetParam().clamped, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrbitClamp,
    ::testing::Values(ClampCase{"InRange", {45, 30, 0}, {45, 30, 0}},
                      ClampCase{"BelowTwenty", {12, 100, 0}, {20, 100, 0}},
                      ClampCase{"AboveSeventy", {80, 200, 0}, {70, 200, 0}},
                      ClampCase{"RollIsDropped", {40, 10, 25}, {40, 10, 0}},
                      // Past the horizontal a tilt reads back near 360: still below.
                      ClampCase{"PastTheHorizon", {-6, 50, 0}, {20, 50, 0}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(Orbit, ATiltDraggedBelowTwentyIsSetBackOnTheNextFrame) {
  RigWorld w;
  w.rig.transform().eulerAngles({20.5f, 0, 0});
  for (int i = 0; i < 10; ++i) {
    w.Frame({RigWorld::Finger(0, {600, 300}, {0, 100})});
  }
  ASSERT_LT(w.euler().x, 20) << "the drag itself may go below";
  // Each frame starts from the clamp: the tilt never falls further than one
  // frame's turn below the range.
  for (int i = 0; i < 60; ++i) {
    w.Frame();
    EXPECT_NEAR(w.orbit->clampAngles.x, 20, 1e-3f);
    EXPECT_NEAR(w.euler().x, 20 - w.orbit->yRotation, 1e-3f);
  }
}

TEST(Zoom, PinchingInWidensTheViewUpToFortyOne) {
  RigWorld w;
  // Fingers 200 px apart close by 10 px each: a 20 px step, 0.4 degrees.
  w.Frame(RigWorld::Pinch(180, 10));
  EXPECT_NEAR(w.camera.fieldOfView, 30.4f, 1e-4f);
  for (int i = 0; i < 100; ++i) {
    w.Frame(RigWorld::Pinch(180, 10));
  }
  EXPECT_EQ(w.camera.fieldOfView, 41);
}

TEST(Zoom, SpreadingNarrowsTheViewDownToFourteen) {
  RigWorld w;
  w.Frame(RigWorld::Pinch(220, -10));
  EXPECT_NEAR(w.camera.fieldOfView, 29.6f, 1e-4f);
  for (int i = 0; i < 100; ++i) {
    w.Frame(RigWorld::Pinch(220, -10));
  }
  EXPECT_EQ(w.camera.fieldOfView, 14);
}

TEST(Zoom, OnlyTwoFingersThatChangeTheirGapZoom) {
  RigWorld w;
  // Both fingers sliding the same way keep their gap.
  w.Frame({RigWorld::Finger(0, {400, 300}, {30, 5}), RigWorld::Finger(1, {700, 300}, {30, 5})});
  EXPECT_EQ(w.camera.fieldOfView, 30);
  // One finger is a turn, three are no pinch.
  w.Frame({RigWorld::Finger(0, {400, 300}, {-15, 0})});
  auto three = RigWorld::Pinch(180, 10);
  three.push_back(RigWorld::Finger(2, {640, 600}, {0, 0}));
  w.Frame(three);
  EXPECT_EQ(w.camera.fieldOfView, 30);
}

TEST(Zoom, TheFieldOfViewIsClampedEveryFrameWithoutTouches) {
  RigWorld w;
  w.camera.fieldOfView = 60;
  w.Frame();
  EXPECT_EQ(w.camera.fieldOfView, 41);
  w.camera.fieldOfView = 5;
  w.Frame();
  EXPECT_EQ(w.camera.fieldOfView, 14);
}

TEST(Zoom, ARigWhoseCameraIsGoneStillTurns) {
  RigWorld w;
  w.engine.Destroy(w.cameraObject);
  w.Frame(RigWorld::Pinch(180, 10));
  EXPECT_EQ(w.orbit->mainCamera.get(), nullptr);
  w.Frame({RigWorld::Finger(0, {600, 300}, {100, 0})});
  EXPECT_GT(w.orbit->xRotation, 0);
}

}  // namespace
