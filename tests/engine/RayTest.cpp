#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <optional>
#include <vector>

#include "engine/Ray.h"
#include "support/VectorExpect.h"

namespace engine {
namespace {

TEST(RayTest, GetPointWalksWorldUnitsAlongTheDirection) {
  const Ray ray{{1, 2, 3}, {0, 0, -4}};
  ExpectNear(ray.GetPoint(2.5f), {1, 2, 0.5f});
  ExpectNear(Ray{{1, 2, 3}, {0, 0, 0}}.GetPoint(5), {1, 2, 3});
}

TEST(RayTest, PlaneHitsFromEitherSideAndMissesWhenParallelOrAway) {
  const Vector3 boardPoint(0, 0, 0);
  const Vector3 boardUp(0, 1, 0);
  struct Case {
    const char* name;
    Ray ray;
    std::optional<float> distance;
  };
  const std::vector<Case> cases = {
      {"straight down", {{3, 5, 2}, {0, -1, 0}}, 5.0f},
      {"from below", {{3, -2, 2}, {0, 1, 0}}, 2.0f},
      {"slanted, long direction", {{0, 4, 0}, {3, -4, 0}}, 5.0f},
      {"starting on the plane", {{1, 0, 1}, {0, -1, 1}}, 0.0f},
      {"parallel above", {{0, 1, 0}, {1, 0, 0}}, std::nullopt},
      {"parallel in the plane", {{0, 0, 0}, {0, 0, 1}}, std::nullopt},
      {"pointing away", {{0, 1, 0}, {0, 1, 1}}, std::nullopt},
      {"no direction", {{0, 1, 0}, {0, 0, 0}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<float> hit = IntersectPlane(c.ray, boardPoint, boardUp);
    ASSERT_EQ(hit.has_value(), c.distance.has_value());
    if (hit) {
      EXPECT_NEAR(*hit, *c.distance, 1e-5f);
      EXPECT_NEAR(c.ray.GetPoint(*hit).y, 0, 1e-5f);
    }
  }
  // A tilted plane, and a normal that is neither unit nor facing the ray.
  const Ray ray{{0, 0, -10}, {0, 0, 1}};
  const std::optional<float> hit = IntersectPlane(ray, {0, 0, 2}, {0, 3, 3});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(*hit, 12, 1e-4f);
  EXPECT_FALSE(IntersectPlane(ray, {0, 0, 2}, {0, 0, 0}));
}

TEST(RayTest, AxisAlignedBoxHitsTheNearestFace) {
  const glm::mat4 identity(1);
  const Vector3 half(1, 0.5f, 2);
  struct Case {
    const char* name;
    Ray ray;
    std::optional<float> distance;
  };
  const std::vector<Case> cases = {
      {"front face", {{0, 0, -10}, {0, 0, 1}}, 8.0f},
      {"top face", {{0.5f, 3, 1}, {0, -2, 0}}, 2.5f},
      {"through a corner diagonally", {{-2, 0, -3}, {1, 0, 1}}, std::sqrt(2.0f)},
      {"grazing an edge", {{1, 0, -10}, {0, 0, 1}}, 8.0f},
      {"beside", {{1.01f, 0, -10}, {0, 0, 1}}, std::nullopt},
      {"parallel outside a slab", {{0, 0.6f, -10}, {0, 0, 1}}, std::nullopt},
      {"pointing away", {{0, 0, -10}, {0, 0, -1}}, std::nullopt},
      {"starting inside", {{0, 0, 0}, {1, 0, 0}}, std::nullopt},
      {"missing past a corner", {{-3, 0, -3}, {1, 0, 0.2f}}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<float> hit = IntersectBox(c.ray, identity, half);
    ASSERT_EQ(hit.has_value(), c.distance.has_value());
    if (hit) {
      EXPECT_NEAR(*hit, *c.distance, 1e-5f);
    }
  }
}

TEST(RayTest, OrientedBoxIsHitInWorldDistances) {
  // A flat square tile turned 45 degrees about Y, scaled and raised.
  const glm::mat4 box = glm::translate(glm::mat4(1), Vector3(4, 1, 4)) *
                        glm::mat4_cast(Euler(0, 45, 0)) *
                        glm::scale(glm::mat4(1), Vector3(2, 1, 2));
  const Vector3 half(0.5f, 0.1f, 0.5f);

  const Ray down{{4, 11, 4}, {0, -1, 0}};
  const std::optional<float> hit = IntersectBox(down, box, half);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(*hit, 9.9f, 1e-4f);

  // The turned square reaches sqrt(2) along the world X axis, an axis-aligned
  // one only 1.
  EXPECT_TRUE(IntersectBox({{4 + 1.3f, 11, 4}, {0, -1, 0}}, box, half));
  EXPECT_FALSE(IntersectBox({{4 + 1.3f, 11, 4 + 1.3f}, {0, -1, 0}}, box, half));

  // From the side, along the diagonal, the face is sqrt(2) * 0.5 * 2 from the centre.
  const Ray side{{4 - 10, 1, 4 - 10}, {1, 0, 1}};
  const std::optional<float> sideHit = IntersectBox(side, box, half);
  ASSERT_TRUE(sideHit);
  EXPECT_NEAR(*sideHit, 10 * std::sqrt(2.0f) - 1, 1e-4f);
  ExpectNear(side.GetPoint(*sideHit),
             Vector3(4, 1, 4) - Vector3(std::sqrt(0.5f), 0, std::sqrt(0.5f)));

  EXPECT_FALSE(IntersectBox(down, glm::scale(glm::mat4(1), Vector3(1, 0, 1)), half));
}

}  // namespace
}  // namespace engine
