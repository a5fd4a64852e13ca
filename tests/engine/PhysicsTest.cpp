#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Layers.h"
#include "engine/Physics.h"

namespace engine {
namespace {

TEST(LayersTest, NamesMasksAndUnknowns) {
  struct Case {
    std::string_view name;
    int layer;
  };
  for (const Case& c : {Case{"Default", 0}, Case{"TransparentFX", 1}, Case{"Ignore Raycast", 2},
                        Case{"Water", 4}, Case{"UI", 5}, Case{"ChessPlane", 8},
                        Case{"chessplane", -1}, Case{"", -1}, Case{"Board", -1}}) {
    EXPECT_EQ(Layers::NameToLayer(c.name), c.layer) << c.name;
    if (c.layer >= 0) {
      EXPECT_EQ(Layers::LayerToName(c.layer), c.name);
    }
  }
  EXPECT_EQ(Layers::LayerToName(3), "");
  EXPECT_EQ(Layers::GetMask({"ChessPlane"}), 1 << 8);
  EXPECT_EQ(Layers::GetMask({"Default", "UI", "NoSuchLayer"}), (1 << 0) | (1 << 5));
  EXPECT_EQ(Layers::GetMask({}), 0);
  EXPECT_FALSE(Layers::Contains(Layers::kEverything, 32));
  EXPECT_FALSE(Layers::Contains(Layers::kEverything, -1));
  EXPECT_TRUE(Layers::Contains(Layers::kEverything, 31));
  EXPECT_FALSE(Layers::Contains(Layers::kDefaultRaycastLayers, 2));
}

// The board's plane: a flat box over squares x, z in 0..8 on "ChessPlane",
// with a camera above it as the match scene has.
class BoardRaycast : public ::testing::Test {
 protected:
  BoardRaycast() {
    e.SetScreenSize({1280, 720});
    auto& plane = e.CreateObject("ChessPlane");
    plane.layer = Layers::NameToLayer("ChessPlane");
    board = &plane.AddComponent<BoxCollider>();
    board->center = {4, 0, 4};
    board->size = {8, 0, 8};
    auto& camGo = e.CreateObject("Main Camera");
    camGo.tag = "MainCamera";
    cam = &camGo.AddComponent<Camera>();
    cam->fieldOfView = 35;
  }

  std::optional<RaycastHit> CastThrough(Vector3 worldPoint, float maxDistance,
                                        LayerMask mask) const {
    const Vector3 screen = cam->WorldToScreenPoint(worldPoint);
    return Physics::Raycast(e, cam->ScreenPointToRay({screen.x, screen.y}), maxDistance, mask);
  }

  BoxCollider& Blocker(std::string_view layer, Vector3 at) {
    auto& go = e.CreateObject("blocker");
    go.layer = Layers::NameToLayer(layer);
    go.transform().position(at);
    return go.AddComponent<BoxCollider>();
  }

  Engine e;
  BoxCollider* board = nullptr;
  Camera* cam = nullptr;
  const LayerMask chessPlane = Layers::GetMask({"ChessPlane"});
  const float inf = std::numeric_limits<float>::infinity();
};

struct Pose {
  const char* name;
  Vector3 position;
  Vector3 euler;
};

class BoardRaycastFromPose : public BoardRaycast, public ::testing::WithParamInterface<Pose> {};

TEST_P(BoardRaycastFromPose, ATouchOnASquareHitsThatSquare) {
  cam->transform().position(GetParam().position);
  cam->transform().eulerAngles(GetParam().euler);
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) {
      const Vector3 centre(x + 0.5f, 0, y + 0.5f);
      const auto hit = CastThrough(centre, inf, chessPlane);
      ASSERT_TRUE(hit) << x << "," << y;
      EXPECT_NEAR(hit->point.x, centre.x, 1e-3) << x << "," << y;
      EXPECT_NEAR(hit->point.y, 0, 1e-4);
      EXPECT_NEAR(hit->point.z, centre.z, 1e-3) << x << "," << y;
      EXPECT_EQ(static_cast<int>(hit->point.x), x);
      EXPECT_EQ(static_cast<int>(hit->point.z), y);
      EXPECT_NEAR(hit->distance, glm::length(centre - GetParam().position), 1e-3);
      EXPECT_EQ(hit->collider, board);
      EXPECT_EQ(hit->transform, &board->transform());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BoardRaycastFromPose,
                         ::testing::Values(Pose{"StraightDown", {4, 20, 4}, {90, 0, 0}},
                                           Pose{"WhitesSide", {4, 9, -5}, {45, 0, 0}},
                                           Pose{"BlacksSide", {4, 9, 13}, {45, 180, 0}},
                                           Pose{"Diagonal", {-9.5f, 18.1f, -9.3f}, {45, 45, 0}}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(BoardRaycast, MissesOffTheBoardAndOnOtherLayers) {
  cam->transform().position({4, 20, 4});
  cam->transform().eulerAngles({90, 0, 0});
  EXPECT_FALSE(CastThrough({8.3f, 0, 4}, inf, chessPlane)) << "beyond the board's edge";
  EXPECT_TRUE(CastThrough({4, 0, 4}, inf, chessPlane));
  EXPECT_FALSE(CastThrough({4, 0, 4}, inf, Layers::GetMask({"Default", "UI"})));
  EXPECT_FALSE(CastThrough({4, 0, 4}, inf, Layers::GetMask({"Ignore Raycast"})));
}

TEST_F(BoardRaycast, TheNearestHitOnTheMaskWins) {
  cam->transform().position({4, 20, 4});
  cam->transform().eulerAngles({90, 0, 0});
  BoxCollider& low = Blocker("Default", {4, 2, 4});
  BoxCollider& high = Blocker("Default", {4, 5, 4});
  Blocker("Ignore Raycast", {4, 10, 4});

  const auto all = CastThrough({4, 0, 4}, inf, Layers::kDefaultRaycastLayers);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->collider, &high) << "the ignored box is skipped; the highest other is first";
  EXPECT_NEAR(all->distance, 14.5f, 1e-4);
  EXPECT_NEAR(all->point.y, 5.5f, 1e-4);

  high.gameObject().SetActive(false);
  EXPECT_EQ(CastThrough({4, 0, 4}, inf, Layers::kEverything)->collider->gameObject().layer, 2);
  EXPECT_EQ(CastThrough({4, 0, 4}, inf, Layers::kDefaultRaycastLayers)->collider, &low);
  low.enabled(false);
  EXPECT_EQ(CastThrough({4, 0, 4}, inf, Layers::kDefaultRaycastLayers)->collider, board);
  EXPECT_EQ(CastThrough({4, 0, 4}, inf, chessPlane)->collider, board)
      << "the board's own mask looks through everything else";
}

TEST_F(BoardRaycast, MaxDistanceInactiveAndDestroyedObjects) {
  cam->transform().position({4, 20, 4});
  cam->transform().eulerAngles({90, 0, 0});
  EXPECT_TRUE(CastThrough({4, 0, 4}, 20.0f, chessPlane)) << "the limit is inclusive";
  EXPECT_FALSE(CastThrough({4, 0, 4}, 19.9f, chessPlane));

  board->gameObject().SetActive(false);
  EXPECT_FALSE(CastThrough({4, 0, 4}, inf, chessPlane));
  board->gameObject().SetActive(true);
  board->enabled(false);
  EXPECT_FALSE(CastThrough({4, 0, 4}, inf, chessPlane));
  board->enabled(true);
  e.Destroy(board->gameObject());
  EXPECT_FALSE(CastThrough({4, 0, 4}, inf, chessPlane)) << "an object being destroyed is gone";
}

TEST_F(BoardRaycast, CollidersFollowTheirObjectsTransforms) {
  // A parent turned a quarter about Y and doubled in size carries the board.
  auto& table = e.CreateObject("table");
  table.transform().position({10, 0, 0});
  table.transform().eulerAngles({0, 90, 0});
  table.transform().localScale({2, 2, 2});
  board->transform().SetParent(&table.transform(), false);
  // Local (x, z) in 0..8 now covers world x 10..26, z 0..-16.
  const Ray down{{20, 5, -3}, {0, -1, 0}};
  const auto hit = Physics::Raycast(e, down, inf, chessPlane);
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 5, 1e-4);
  EXPECT_FALSE(Physics::Raycast(e, Ray{{20, 5, 3}, {0, -1, 0}}, inf, chessPlane));
  EXPECT_FALSE(Physics::Raycast(e, Ray{{9, 5, -3}, {0, -1, 0}}, inf, chessPlane));
  EXPECT_FALSE(Physics::Raycast(e, Ray{{20, 5, -3}, {0, 0, 0}}, inf, chessPlane))
      << "a ray with no direction hits nothing";
}

}  // namespace
}  // namespace engine
