#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "MeshChecks.h"
#include "engine/assets/Shapes.h"

namespace assets {
namespace {

float Area(const std::vector<glm::vec2>& p) {
  float a = 0;
  for (std::size_t i = 0; i < p.size(); ++i) {
    const glm::vec2 u = p[i], v = p[(i + 1) % p.size()];
    a += u.x * v.y - u.y * v.x;
  }
  return a / 2;
}

struct PolygonCase {
  const char* name;
  std::vector<glm::vec2> points;  // counter-clockwise
};

const PolygonCase kPolygons[] = {
    {"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
    {"LShape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}},
    {"Comb",
     {{0, 0},
      {5, 0},
      {5, 3},
      {4, 3},
      {4, 1},
      {3, 1},
      {3, 3},
      {2, 3},
      {2, 1},
      {1, 1},
      {1, 3},
      {0, 3}}},
    // A reflex corner right where a naive ear test would cut across the notch.
    {"Arrow", {{0, 0}, {2, 1}, {4, 0}, {2, 4}}},
    {"Collinear", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}},
};

class Triangulation : public ::testing::TestWithParam<PolygonCase> {};

TEST_P(Triangulation, CoversThePolygonWithCounterClockwiseTriangles) {
  const auto& p = GetParam().points;
  const std::vector<std::uint32_t> t = Triangulate(p);
  ASSERT_EQ(t.size(), 3 * (p.size() - 2));
  float covered = 0;
  for (std::size_t i = 0; i < t.size(); i += 3) {
    const float a = Area({p[t[i]], p[t[i + 1]], p[t[i + 2]]});
    EXPECT_GE(a, 0) << "triangle " << i / 3 << " is wound clockwise";
    covered += a;
  }
  EXPECT_NEAR(covered, Area(p), 1e-4f) << "triangles overlap or leave gaps";
}

INSTANTIATE_TEST_SUITE_P(Polygons, Triangulation, ::testing::ValuesIn(kPolygons),
                         [](const auto& each) { return std::string(each.param.name); });

TEST(Extrude, MakesASolidOfTheOutlineTimesItsThickness) {
  // Either winding gives the same outward solid.
  for (bool reversed : {false, true}) {
    std::vector<glm::vec2> l = kPolygons[1].points;
    if (reversed) {
      std::reverse(l.begin(), l.end());
    }
    const Mesh m = Extrude(l, 0.5f, 0);
    EXPECT_EQ(testing::Problems(m), "");
    EXPECT_EQ(testing::NotSolid(m), "");
    EXPECT_NEAR(testing::Volume(m), 3.0f * 1.0f, 1e-3f);
  }
  // A bevel trims the rims: a little less volume, still closed.
  const Mesh bevelled = Extrude(kPolygons[1].points, 0.5f, 0.1f);
  EXPECT_EQ(testing::NotSolid(bevelled), "");
  EXPECT_LT(testing::Volume(bevelled), 3.0f);
  EXPECT_GT(testing::Volume(bevelled), 2.5f);
}

TEST(Lathe, TurnsAnOutlineIntoAClosedSolidOfTheRightVolume) {
  // A cylinder of radius 1 and height 2, finely divided: volume close to 2 pi.
  const Mesh m = Lathe({{0, 0}, {1, 0, true}, {1, 2, true}, {0, 2}}, 128);
  EXPECT_EQ(testing::Problems(m), "");
  EXPECT_EQ(testing::NotSolid(m), "");
  EXPECT_NEAR(testing::Volume(m), 2 * std::numbers::pi_v<float>, 0.01f);
  // Creases keep the flat top's normals straight up, the side's straight out.
  for (const Vertex& v : m.vertices) {
    if (v.position.y > 1.999f && glm::length(glm::vec2(v.position.x, v.position.z)) < 0.999f) {
      EXPECT_NEAR(v.normal.y, 1, 1e-4f);
    }
  }
}

TEST(Lathe, AnOutlineOffTheAxisLeavesItOpenAndAScaleKeepsItClosed) {
  const Mesh tube = Lathe({{1, 0}, {1, 1}}, 16);
  EXPECT_NE(testing::NotSolid(tube), "");
  const Mesh squashed = Lathe({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 24,
                              [](float angle, float) { return 1 + 0.3f * std::cos(2 * angle); });
  EXPECT_EQ(testing::NotSolid(squashed), "");
  EXPECT_GT(squashed.bounds().max.z, 1.25f);
  EXPECT_LT(squashed.bounds().max.x, 0.75f);
}

TEST(Box, IsASolidOfItsSize) {
  const Mesh b = Box({-1, 0, 2}, {1, 3, 2.5f});
  EXPECT_EQ(testing::NotSolid(b), "");
  EXPECT_NEAR(testing::Volume(b), 2 * 3 * 0.5f, 1e-5f);
}

TEST(Mesh, AppendingThroughAMirrorKeepsFacesOutwards) {
  Mesh m;
  m.Append(Box({0, 0, 0}, {1, 1, 1}),
           glm::mat4{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}});
  EXPECT_EQ(testing::NotSolid(m), "");
  EXPECT_EQ(testing::Problems(m), "");
}

}  // namespace
}  // namespace assets
