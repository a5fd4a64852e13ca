#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/CameraMath.h"
#include "support/VectorExpect.h"

namespace engine {
namespace {

float DegreesBetween(const Vector3& a, const Vector3& b) {
  return glm::degrees(
      std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

struct Pose {
  Vector3 position;
  Vector3 euler;
  float fov;
  Vector2 screen;
};

const std::vector<Pose> kPoses = {
    {{0, 0, 0}, {0, 0, 0}, 60, {800, 600}},
    {{-9.5f, 18.1f, -9.3f}, {45, 45, 0}, 22, {1280, 720}},
    {{3, 7, -2}, {30, 200, 10}, 41, {600, 1000}},
};

TEST(CameraMathTest, CentreOfTheScreenLooksStraightAhead) {
  for (const Pose& p : kPoses) {
    SCOPED_TRACE(testing::Message() << "fov " << p.fov);
    const Quaternion rot = Euler(p.euler);
    const Ray ray = ScreenPointToRay(p.position, rot, p.fov, p.screen, p.screen * 0.5f);
    ExpectNear(ray.origin, p.position);
    ExpectNear(ray.direction, Forward(rot));
  }
}

TEST(CameraMathTest, ScreenEdgesLieOnTheFieldOfView) {
  for (const Pose& p : kPoses) {
    SCOPED_TRACE(testing::Message() << "fov " << p.fov);
    const Quaternion rot = Euler(p.euler);
    const Vector3 fwd = Forward(rot);
    const float w = p.screen.x;
    const float h = p.screen.y;
    const Ray top = ScreenPointToRay(p.position, rot, p.fov, p.screen, {w / 2, h});
    const Ray bottom = ScreenPointToRay(p.position, rot, p.fov, p.screen, {w / 2, 0});
    const Ray right = ScreenPointToRay(p.position, rot, p.fov, p.screen, {w, h / 2});
    EXPECT_NEAR(DegreesBetween(top.direction, fwd), p.fov / 2, 1e-2f);
    EXPECT_NEAR(DegreesBetween(top.direction, bottom.direction), p.fov, 1e-2f);
    // The screen origin is the bottom-left corner with y up.
    EXPECT_GT(glm::dot(top.direction, Up(rot)), 0);
    EXPECT_GT(glm::dot(right.direction, Right(rot)), 0);
    const float halfWidth = glm::degrees(std::atan(std::tan(glm::radians(p.fov / 2)) * w / h));
    EXPECT_NEAR(DegreesBetween(right.direction, fwd), halfWidth, 1e-2f);
  }
}

TEST(CameraMathTest, WorldToScreenPointUndoesScreenPointToRay) {
  for (const Pose& p : kPoses) {
    const Quaternion rot = Euler(p.euler);
    for (const Vector2 pixel : {Vector2(0, 0), Vector2(123, 45), p.screen * 0.5f, p.screen}) {
      for (const float distance : {0.5f, 10.0f, 80.0f}) {
        SCOPED_TRACE(testing::Message()
                     << "pixel " << pixel.x << ", " << pixel.y << " distance " << distance);
        const Ray ray = ScreenPointToRay(p.position, rot, p.fov, p.screen, pixel);
        const Vector3 screen =
            WorldToScreenPoint(p.position, rot, p.fov, p.screen, ray.GetPoint(distance));
        EXPECT_NEAR(screen.x, pixel.x, 1e-2f);
        EXPECT_NEAR(screen.y, pixel.y, 1e-2f);
        EXPECT_NEAR(screen.z, distance * glm::dot(ray.direction, Forward(rot)), 1e-3f);
      }
    }
  }
  // Behind the camera the depth is negative.
  EXPECT_LT(WorldToScreenPoint({0, 0, 0}, Euler(0, 0, 0), 60, {800, 600}, {0, 0, -5}).z, 0);
}

TEST(CameraMathTest, MatricesProjectWhereWorldToScreenPointDoes) {
  for (const Pose& p : kPoses) {
    SCOPED_TRACE(testing::Message() << "fov " << p.fov);
    const Quaternion rot = Euler(p.euler);
    const glm::mat4 viewProjection =
        ProjectionMatrix(p.fov, p.screen.x / p.screen.y, 0.1f, 100.0f) *
        ViewMatrix(p.position, rot);
    const Vector3 near = p.position + Forward(rot) * 0.1f;
    const Vector3 far = p.position + Forward(rot) * 100.0f;
    const glm::vec4 nearClip = viewProjection * glm::vec4(near, 1);
    const glm::vec4 farClip = viewProjection * glm::vec4(far, 1);
    EXPECT_NEAR(nearClip.z / nearClip.w, -1, 1e-3f);
    EXPECT_NEAR(farClip.z / farClip.w, 1, 1e-3f);

    for (const Vector3 offset : {Vector3(1, 2, 10), Vector3(-3, 0.5f, 20), Vector3(0, -1, 5)}) {
      const Vector3 world = p.position + rot * offset;
      const glm::vec4 clip = viewProjection * glm::vec4(world, 1);
      ASSERT_GT(clip.w, 0);
      const Vector2 ndc = Vector2(clip) / clip.w;
      const Vector2 pixels = (ndc + 1.0f) * 0.5f * p.screen;
      const Vector3 screen = WorldToScreenPoint(p.position, rot, p.fov, p.screen, world);
      EXPECT_NEAR(pixels.x, screen.x, 1e-2f);
      EXPECT_NEAR(pixels.y, screen.y, 1e-2f);
    }
  }
}

TEST(CameraMathTest, UnusableScreenSizesDoNotBreakTheRay) {
  const Ray ray = ScreenPointToRay({0, 0, 0}, Euler(0, 0, 0), 60, {0, 0}, {0, 0});
  EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
  const Vector3 onCameraPlane =
      WorldToScreenPoint({0, 0, 0}, Euler(0, 0, 0), 60, {800, 600}, {1, 0, 0});
  EXPECT_TRUE(std::isfinite(onCameraPlane.x));
}

}  // namespace
}  // namespace engine
