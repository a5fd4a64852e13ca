#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtx/norm.hpp>
#include <vector>

#include "engine/Math.h"

namespace engine {
namespace {

// Angles compared on the circle, so 359.99999 and 0 agree.
float AngleGap(float a, float b) {
  const float d = std::fmod(std::abs(a - b), 360.0f);
  return std::min(d, 360.0f - d);
}

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
  EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected,
                        float toleranceDegrees = 1e-3f) {
  EXPECT_LT(Angle(actual, expected), toleranceDegrees);
}

void ExpectInRange(const Vector3& e) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(e[i], 0.0f) << "component " << i;
    EXPECT_LT(e[i], 360.0f) << "component " << i;
  }
}

TEST(EulerTest, AxesTurnTheWayTheSceneExpects) {
  // Yaw turns forward towards +X, a positive tilt looks down, roll turns +X to +Y.
  ExpectNear(Euler(0, 90, 0) * Vector3(0, 0, 1), {1, 0, 0});
  ExpectNear(Euler(30, 0, 0) * Vector3(0, 0, 1), {0, -0.5f, std::sqrt(3.0f) / 2});
  ExpectNear(Euler(0, 0, 90) * Vector3(1, 0, 0), {0, 1, 0});
}

TEST(EulerTest, AppliesZThenXThenY) {
  const Vector3 angles(20, 70, 35);
  const Quaternion expected = AngleAxis(angles.y, {0, 1, 0}) * AngleAxis(angles.x, {1, 0, 0}) *
                              AngleAxis(angles.z, {0, 0, 1});
  ExpectSameRotation(Euler(angles), expected, 1e-4f);
  // The order shows: the diagonal overview camera looks down its diagonal.
  ExpectNear(Forward(Euler(45, 45, 0)), {0.5f, -std::sqrt(0.5f), 0.5f});
}

TEST(EulerTest, RoundTripsAndReadsBackWithinAFullTurn) {
  struct Case {
    Vector3 in;
    Vector3 readBack;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, {0, 0, 0}},
      {{45, 180, 0}, {45, 180, 0}},
      {{45, 45, 0}, {45, 45, 0}},
      {{20, 70, 35}, {20, 70, 35}},
      {{-30, -45, -10}, {330, 315, 350}},
      {{300, 10, 200}, {300, 10, 200}},
      {{70, 400, 720}, {70, 40, 0}},
      {{-89.5f, 12, 0}, {270.5f, 12, 0}},
      {{89.9f, 30, 40}, {89.9f, 30, 40}},
      // Tilts beyond the pole come back as the equivalent upright triple.
      {{120, 0, 0}, {60, 180, 180}},
      {{180, 0, 0}, {0, 180, 180}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "in " << c.in.x << ", " << c.in.y << ", " << c.in.z);
    const Vector3 e = EulerAngles(Euler(c.in));
    ExpectInRange(e);
    for (int i = 0; i < 3; ++i) {
      EXPECT_LT(AngleGap(e[i], c.readBack[i]), 2e-3f) << "component " << i << " = " << e[i];
    }
    ExpectSameRotation(Euler(e), Euler(c.in));
  }
}

TEST(EulerTest, EveryReadBackRebuildsTheSameRotation) {
  for (float x = -180; x <= 180; x += 15) {
    for (float y = -90; y <= 360; y += 45) {
      for (float z = -180; z <= 180; z += 60) {
        SCOPED_TRACE(testing::Message() << "in " << x << ", " << y << ", " << z);
        const Vector3 e = EulerAngles(Euler(x, y, z));
        ExpectInRange(e);
        const bool upright = e.x <= 90 || e.x >= 270;
        EXPECT_TRUE(upright) << "x = " << e.x;
        ExpectSameRotation(Euler(e), Euler(x, y, z), 2e-3f);
      }
    }
  }
}

TEST(EulerTest, ReadsBackCleanlyAtAndNearThePoles) {
  struct Case {
    Vector3 in;
  };
  const std::vector<Case> cases = {
      {{90, 0, 0}},   {{90, 30, 0}},        {{90, 30, 50}},     {{270, 200, 10}},
      {{-90, 45, 0}}, {{89.9999f, 10, 20}}, {{90.0001f, 0, 0}}, {{269.9999f, 300, 100}},
      {{90, 0, 180}}, {{-90, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "in " << c.in.x << ", " << c.in.y << ", " << c.in.z);
    const Vector3 e = EulerAngles(Euler(c.in));
    ExpectInRange(e);
    EXPECT_FALSE(std::isnan(e.x) || std::isnan(e.y) || std::isnan(e.z));
    ExpectSameRotation(Euler(e), Euler(c.in), 2e-3f);
  }
  // Exactly on a pole the roll folds into the yaw.
  const Vector3 up = EulerAngles(Euler(90, 30, 50));
  EXPECT_NEAR(up.x, 90, 1e-3f);
  EXPECT_LT(AngleGap(up.y, 340), 1e-3f);
  EXPECT_EQ(up.z, 0);
  const Vector3 down = EulerAngles(Euler(-90, 45, 0));
  EXPECT_NEAR(down.x, 270, 1e-3f);
  EXPECT_LT(AngleGap(down.y, 45), 1e-3f);
  EXPECT_EQ(down.z, 0);
}

TEST(AngleAxisTest, TurnsAboutTheGivenAxisAndIgnoresItsLength) {
  ExpectNear(AngleAxis(90, {0, 5, 0}) * Vector3(0, 0, 1), {1, 0, 0});
  ExpectNear(AngleAxis(-90, {1, 0, 0}) * Vector3(0, 0, 1), {0, 1, 0});
  ExpectSameRotation(AngleAxis(90, {0, 0, 0}), Quaternion(1, 0, 0, 0));
}

TEST(LookRotationTest, BuildsAFrameLookingAlongForward) {
  struct Case {
    Vector3 forward;
    Vector3 up;
    Quaternion expected;
  };
  const std::vector<Case> cases = {
      {{0, 0, 1}, {0, 1, 0}, Euler(0, 0, 0)},
      {{1, 0, 0}, {0, 1, 0}, Euler(0, 90, 0)},
      {{0, 0, -3}, {0, 1, 0}, Euler(0, 180, 0)},
      {{0, -1, 1}, {0, 1, 0}, Euler(45, 0, 0)},
      {{1, -std::sqrt(2.0f), 1}, {0, 1, 0}, Euler(45, 45, 0)},
      {{0, 0, 1}, {1, 0, 0}, Euler(0, 0, -90)},
      // An up that is not square to forward still only picks the roll.
      {{1, 0, 0}, {0.3f, 1, 0}, Euler(0, 90, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "forward " << c.forward.x << ", " << c.forward.y << ", " << c.forward.z);
    const Quaternion q = LookRotation(c.forward, c.up);
    ExpectSameRotation(q, c.expected);
    ExpectNear(Forward(q), glm::normalize(c.forward));
    ExpectNear(Right(q), glm::cross(Up(q), Forward(q)));
  }
}

TEST(LookRotationTest, DegenerateInputsStillGiveAUnitRotation) {
  ExpectSameRotation(LookRotation({0, 0, 0}), Quaternion(1, 0, 0, 0));
  for (const Vector3 f : {Vector3(0, 1, 0), Vector3(0, -2, 0)}) {
    const Quaternion q = LookRotation(f, {0, 1, 0});
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
    ExpectNear(Forward(q), glm::normalize(f));
  }
}

TEST(FromToRotationTest, TakesFromOntoTo) {
  struct Case {
    Vector3 from;
    Vector3 to;
  };
  const std::vector<Case> cases = {
      {{0, 0, 1}, {1, 0, 0}},    {{1, 2, 3}, {-2, 0.5f, 1}}, {{0, 0, 2}, {0, 0, 5}},
      {{1, 0, 0}, {-1, 0, 0}},   {{0, 1, 0}, {0, -3, 0}},    {{0, 0, 1}, {0, 0, -1}},
      {{1, 1, 1}, {-1, -1, -1}}, {{0, 0, 1}, {0, 1e-4f, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.from.x << ", " << c.from.y << ", " << c.from.z
                                    << " to " << c.to.x << ", " << c.to.y << ", " << c.to.z);
    const Quaternion q = FromToRotation(c.from, c.to);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
    ExpectNear(q * glm::normalize(c.from), glm::normalize(c.to));
  }
}

TEST(FromToRotationTest, TakesTheShortestArc) {
  EXPECT_NEAR(Angle(FromToRotation({0, 0, 1}, {1, 0, 0}), Quaternion(1, 0, 0, 0)), 90, 1e-3f);
  ExpectSameRotation(FromToRotation({0, 0, 1}, {1, 0, 0}), AngleAxis(90, {0, 1, 0}));
  EXPECT_NEAR(Angle(FromToRotation({0, 0, 1}, {0, 0, -1}), Quaternion(1, 0, 0, 0)), 180, 1e-3f);
  ExpectSameRotation(FromToRotation({0, 0, 0}, {1, 0, 0}), Quaternion(1, 0, 0, 0));
}

TEST(SlerpTest, EndpointsHalfwayAndClamping) {
  const Quaternion a = Euler(0, 0, 0);
  const Quaternion b = Euler(0, 90, 0);
  struct Case {
    float t;
    Quaternion expected;
  };
  const std::vector<Case> cases = {
      {0, a}, {1, b}, {0.5f, Euler(0, 45, 0)}, {0.25f, Euler(0, 22.5f, 0)}, {-1, a}, {3, b},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t " << c.t);
    ExpectSameRotation(Slerp(a, b, c.t), c.expected);
  }
}

TEST(SlerpTest, TakesTheShorterWayRound) {
  // 270 degrees one way is 90 the other; the same rotation written negated too.
  ExpectSameRotation(Slerp(Euler(0, 0, 0), Euler(0, 270, 0), 0.5f), Euler(0, -45, 0));
  ExpectSameRotation(Slerp(Euler(0, 0, 0), -Euler(0, 90, 0), 0.5f), Euler(0, 45, 0));
  // Nearly equal rotations neither blow up nor leave the arc.
  const Quaternion near = Euler(0, 1e-4f, 0);
  const Quaternion mid = Slerp(Euler(0, 0, 0), near, 0.5f);
  EXPECT_NEAR(glm::length(mid), 1.0f, 1e-6f);
  EXPECT_LT(Angle(mid, Euler(0, 0, 0)), 1e-3f);
}

TEST(AngleTest, MeasuresTheTurnBetweenTwoOrientations) {
  EXPECT_NEAR(Angle(Euler(0, 0, 0), Euler(0, 90, 0)), 90, 1e-3f);
  EXPECT_NEAR(Angle(Euler(0, 10, 0), Euler(0, 350, 0)), 20, 1e-3f);
  EXPECT_NEAR(Angle(Euler(0, 0, 0), -Euler(0, 0, 0)), 0, 1e-4f);
  EXPECT_NEAR(Angle(Euler(0, 0, 0), Euler(180, 0, 0)), 180, 1e-3f);
  EXPECT_NEAR(Angle(Euler(0, 0, 0), Euler(0, 0.01f, 0)), 0.01f, 1e-4f);
}

struct DampCase {
  float smoothTime;
  float dt;
  int maxSteps;
};

const std::vector<DampCase> kDampCases = {
    {0.2f, 1.0f / 60, 600},                      // the usual frame rate
    {0.5f, 1.0f / 240, 2400}, {0.2f, 0.5f, 60},  // a few long frames
    {0.2f, 2.0f, 20},         {0.05f, 1.0f / 30, 200},
    {0.0f, 1.0f / 60, 50},  // no smoothing time at all
};

TEST(SmoothDampTest, VectorComesToRestOnTheTargetWithoutOvershoot) {
  const Vector3 start(0.5f, 0, 0.5f);
  const Vector3 target(3.5f, 0, 5.5f);
  for (const DampCase& c : kDampCases) {
    SCOPED_TRACE(testing::Message() << "smoothTime " << c.smoothTime << " dt " << c.dt);
    Vector3 pos = start;
    Vector3 velocity(0);
    float lastDistance = glm::length(target - start);
    int steps = 0;
    while (pos != target && steps < c.maxSteps) {
      pos = SmoothDamp(pos, target, velocity, c.smoothTime, c.dt);
      ++steps;
      const float distance = glm::length(target - pos);
      EXPECT_LE(distance, lastDistance) << "step " << steps;
      EXPECT_GE(glm::dot(target - start, target - pos), 0.0f) << "crossed at step " << steps;
      lastDistance = distance;
    }
    EXPECT_EQ(pos, target) << "after " << steps << " steps";
    EXPECT_EQ(velocity, Vector3(0));
    // At rest it stays put.
    EXPECT_EQ(SmoothDamp(pos, target, velocity, c.smoothTime, c.dt), target);
  }
}

TEST(SmoothDampTest, FloatComesToRestFromEitherSide) {
  for (const DampCase& c : kDampCases) {
    for (const float target : {-4.0f, 7.25f, 0.0f}) {
      SCOPED_TRACE(testing::Message()
                   << "smoothTime " << c.smoothTime << " dt " << c.dt << " target " << target);
      const float start = 1.0f;
      float pos = start;
      float velocity = 0;
      int steps = 0;
      while (pos != target && steps < c.maxSteps) {
        const float next = SmoothDamp(pos, target, velocity, c.smoothTime, c.dt);
        ++steps;
        EXPECT_LE(std::abs(target - next), std::abs(target - pos)) << "step " << steps;
        EXPECT_GE((target - start) * (target - next), 0.0f) << "crossed at step " << steps;
        pos = next;
      }
      EXPECT_EQ(pos, target) << "after " << steps << " steps";
      EXPECT_EQ(velocity, 0.0f);
    }
  }
}

TEST(SmoothDampTest, SpeedThatWouldCarryPastTheTargetStopsOnIt) {
  Vector3 velocity(0, 0, 50);
  EXPECT_EQ(SmoothDamp({0, 0, 0}, {0, 0, 1}, velocity, 1.0f, 0.1f), Vector3(0, 0, 1));
  EXPECT_EQ(velocity, Vector3(0));

  float v = -50;
  EXPECT_EQ(SmoothDamp(0.0f, -1.0f, v, 1.0f, 0.1f), -1.0f);
  EXPECT_EQ(v, 0.0f);
}

TEST(SmoothDampTest, MaxSpeedLimitsEachStep) {
  const float maxSpeed = 2.0f;
  const float dt = 1.0f / 60;
  Vector3 pos(0);
  Vector3 velocity(0);
  float v1 = 0;
  float pos1 = 0;
  for (int i = 0; i < 120; ++i) {
    const Vector3 next = SmoothDamp(pos, {100, 0, 0}, velocity, 0.3f, dt, maxSpeed);
    EXPECT_LE(glm::length(next - pos), maxSpeed * dt * 1.001f) << "step " << i;
    pos = next;
    const float next1 = SmoothDamp(pos1, 100.0f, v1, 0.3f, dt, maxSpeed);
    EXPECT_LE(next1 - pos1, maxSpeed * dt * 1.001f) << "step " << i;
    pos1 = next1;
  }
  // It is still travelling at close to the limit, not crawling.
  EXPECT_GT(glm::length(velocity), 0.9f * maxSpeed);
}

TEST(SmoothDampTest, NoTimePassedMeansNoMove) {
  Vector3 velocity(1, 0, 0);
  EXPECT_EQ(SmoothDamp({1, 2, 3}, {4, 5, 6}, velocity, 0.2f, 0.0f), Vector3(1, 2, 3));
  float v = 0;
  EXPECT_EQ(SmoothDamp(1.0f, 4.0f, v, 0.2f, -0.1f), 1.0f);
}

TEST(ApproximatelyTest, EqualWithinAHundredThousandth) {
  struct Case {
    Vector3 offset;
    bool equal;
  };
  const std::vector<Case> cases = {
      {{0, 0, 0}, true},
      {{0.9e-5f, 0, 0}, true},
      {{0, 0, -0.9e-5f}, true},
      {{1.1e-5f, 0, 0}, false},
      {{0.8e-5f, 0.8e-5f, 0}, false},  // each axis close, the distance
                                       // not
      {{0, 1, 0}, false},
  };
  const Vector3 base(3.5f, 0, 1.5f);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "offset " << c.offset.x << ", " << c.offset.y << ", " << c.offset.z);
    EXPECT_EQ(Approximately(base, base + c.offset), c.equal);
  }
}

}  // namespace
}  // namespace engine
