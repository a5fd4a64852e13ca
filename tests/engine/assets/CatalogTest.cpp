#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MeshChecks.h"
#include "engine/assets/BoardMeshes.h"
#include "engine/assets/MeshCatalog.h"
#include "engine/assets/SceneryMeshes.h"

namespace assets {
namespace {

TEST(MeshCatalog, EveryNamedMeshIsWellFormed) {
  for (std::string_view name : MeshNames()) {
    const std::optional<Mesh> mesh = MakeMesh(name);
    ASSERT_TRUE(mesh) << name;
    EXPECT_EQ(testing::Problems(*mesh), "") << name;
  }
  EXPECT_FALSE(MakeMesh("Piece/Dragon"));
  EXPECT_FALSE(MakeMesh(""));
}

TEST(MeshCatalog, HasEveryPieceTheTemplatesName) {
  for (const char* piece : {"King", "Queen", "Knight", "Bishop", "Bishop2", "Rook", "Pawn"}) {
    EXPECT_TRUE(MakeMesh(std::string("Piece/") + piece)) << piece;
  }
  EXPECT_TRUE(MakeMesh("Board/Marker"));
}

TEST(BoardMesh, IsASlabWhoseTopIsThePlayingSurface) {
  const Mesh board = BoardMesh();
  EXPECT_EQ(testing::NotSolid(board), "");
  const Bounds b = board.bounds();
  EXPECT_NEAR(b.max.y, 0, 1e-6f);
  EXPECT_NEAR(b.min.y, -kBoardThickness, 1e-6f);
  EXPECT_NEAR(b.min.x, -kBoardFrame, 1e-6f);
  EXPECT_NEAR(b.max.z, 8 + kBoardFrame, 1e-6f);
  // The top's texture puts square (x, y) where the board picture draws it.
  for (const Vertex& v : board.vertices) {
    if (v.normal.y > 0.99f) {
      EXPECT_NEAR(v.uv.x, (v.position.x + kBoardFrame) / kBoardSpan, 1e-5f);
      EXPECT_NEAR(v.uv.y, (v.position.z + kBoardFrame) / kBoardSpan, 1e-5f);
    }
    EXPECT_GE(v.uv.x, 0);
    EXPECT_LE(v.uv.y, 1);
  }
}

TEST(BoardMesh, TheMarkerLiesFlatInsideOneSquareFacingUp) {
  const Mesh marker = MarkerMesh();
  const Bounds b = marker.bounds();
  EXPECT_EQ(b.min.y, 0);
  EXPECT_EQ(b.max.y, 0);
  EXPECT_LT(b.max.x, 0.5f);
  EXPECT_GT(b.min.z, -0.5f);
  for (std::size_t i = 0; i + 2 < marker.indices.size(); i += 3) {
    const glm::vec3 a = marker.vertices[marker.indices[i]].position;
    const glm::vec3 c = glm::cross(marker.vertices[marker.indices[i + 1]].position - a,
                                   marker.vertices[marker.indices[i + 2]].position - a);
    EXPECT_GT(c.y, 0) << "triangle " << i / 3 << " faces down";
  }
}

TEST(Tables, TheirTopsTakeTheBoardAndEveryCapturedPiece) {
  for (auto make : {TavernTableMesh, ParkTableMesh}) {
    const Mesh table = make();
    EXPECT_EQ(testing::NotSolid(table), "");
    EXPECT_NEAR(table.bounds().max.y, 0, 1e-5f) << "the top carries the board";
    EXPECT_NEAR(table.bounds().min.y, kFloor - kTableTop, 0.01f) << "the feet reach the floor";
  }
  // Captured pieces stand in columns of ten beside the board, 0.75 apart; a
  // side loses at most fifteen, so two columns each. Every base must be on the top.
  for (float x : {-2.0f, -2.75f, 10.0f, 10.75f}) {
    for (float z : {0.75f, 7.5f}) {
      EXPECT_LT(glm::length(glm::vec2(x, z) - glm::vec2(4, 4)) + 0.36f, kTableRadius)
          << x << ", " << z;
    }
  }
  // The board's corners too.
  EXPECT_LT(glm::length(glm::vec2(-kBoardFrame) - glm::vec2(4, 4)), kTableRadius);
}

}  // namespace
}  // namespace assets
