#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "MeshChecks.h"
#include "engine/assets/PieceMeshes.h"

namespace assets {
namespace {

struct PieceCase {
  const char* name;
  Mesh (*make)(Detail);
  float minHeight, maxHeight;
  Detail detail = Detail::kFine;
};

const PieceCase kPieces[] = {
    {"King", KingMesh, 1.2f, 1.4f},
    {"Queen", QueenMesh, 1.05f, 1.2f},
    {"Bishop", BishopMesh, 0.9f, 1.05f},
    {"Bishop2", Bishop2Mesh, 0.9f, 1.08f},
    {"Knight", KnightMesh, 0.85f, 1.15f},
    {"Rook", RookMesh, 0.7f, 0.85f},
    {"Pawn", PawnMesh, 0.55f, 0.68f},
    {"CoarseKing", KingMesh, 1.2f, 1.4f, Detail::kCoarse},
    {"CoarseQueen", QueenMesh, 1.05f, 1.2f, Detail::kCoarse},
    {"CoarseBishop", BishopMesh, 0.9f, 1.05f, Detail::kCoarse},
    {"CoarseBishop2", Bishop2Mesh, 0.9f, 1.08f, Detail::kCoarse},
    {"CoarseKnight", KnightMesh, 0.85f, 1.15f, Detail::kCoarse},
    {"CoarseRook", RookMesh, 0.7f, 0.85f, Detail::kCoarse},
    {"CoarsePawn", PawnMesh, 0.55f, 0.68f, Detail::kCoarse},
};

class PieceMesh : public ::testing::TestWithParam<PieceCase> {};

TEST_P(PieceMesh, IsAClosedSolidStandingInItsSquare) {
  const Mesh mesh = GetParam().make(GetParam().detail);
  EXPECT_EQ(testing::Problems(mesh), "");
  EXPECT_EQ(testing::NotSolid(mesh), "");
  const Bounds b = mesh.bounds();
  EXPECT_NEAR(b.min.y, 0, 1e-4f) << "stands on the board";
  EXPECT_GE(b.max.y, GetParam().minHeight);
  EXPECT_LE(b.max.y, GetParam().maxHeight);
  // Within its square with room to spare, so neighbours never touch.
  for (float extent : {b.min.x, b.max.x, b.min.z, b.max.z}) {
    EXPECT_LE(std::abs(extent), 0.42f);
  }
}

TEST_P(PieceMesh, NormalsAgreeWithTheFacesTheyShade) {
  const Mesh mesh = GetParam().make(GetParam().detail);
  int against = 0;
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const Vertex& a = mesh.vertices[mesh.indices[i]];
    const Vertex& b = mesh.vertices[mesh.indices[i + 1]];
    const Vertex& c = mesh.vertices[mesh.indices[i + 2]];
    const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    if (glm::length(face) > 1e-7f && glm::dot(face, a.normal + b.normal + c.normal) <= 0) {
      ++against;
    }
  }
  EXPECT_EQ(against, 0) << "triangles shaded as if seen from the other side";
}

INSTANTIATE_TEST_SUITE_P(Pieces, PieceMesh, ::testing::ValuesIn(kPieces),
                         [](const auto& each) { return std::string(each.param.name); });

// A moving picture swaps one for the other: the outline must not jump.
TEST(PieceMeshes, EachCoarseOneHasFarFewerTrianglesInTheSameOutline) {
  for (const PieceCase& piece : kPieces) {
    if (piece.detail != Detail::kFine) {
      continue;
    }
    SCOPED_TRACE(piece.name);
    const Mesh fine = piece.make(Detail::kFine), coarse = piece.make(Detail::kCoarse);
    EXPECT_LT(coarse.indices.size() * 3, fine.indices.size() * 2);
    const Bounds a = fine.bounds(), b = coarse.bounds();
    EXPECT_NEAR(a.max.y, b.max.y, 0.01f);
    for (float d : {a.min.x - b.min.x, a.max.x - b.max.x, a.min.z - b.min.z, a.max.z - b.max.z}) {
      EXPECT_LT(std::abs(d), 0.02f);
    }
    EXPECT_NEAR(testing::Volume(coarse), testing::Volume(fine), 0.06f * testing::Volume(fine));
  }
}

TEST(PieceMeshes, HeightsRankAsOnAChessSet) {
  auto height = [](Mesh (*make)(Detail)) { return make(Detail::kFine).bounds().max.y; };
  EXPECT_GT(height(KingMesh), height(QueenMesh));
  EXPECT_GT(height(QueenMesh), height(BishopMesh));
  EXPECT_GT(height(BishopMesh), height(RookMesh));
  EXPECT_GT(height(KnightMesh), height(RookMesh));
  EXPECT_GT(height(RookMesh), height(PawnMesh));
}

TEST(PieceMeshes, TheTwoBishopsDifferInShape) {
  const Mesh one = BishopMesh(), two = Bishop2Mesh();
  const Bounds a = one.bounds(), b = two.bounds();
  EXPECT_GT(std::abs(testing::Volume(one) - testing::Volume(two)), 0.02f * testing::Volume(one));
  EXPECT_NE(one.vertices.size(), two.vertices.size());
  EXPECT_GT(std::abs(a.max.y - b.max.y) + std::abs(a.max.x - b.max.x), 0.02f);
}

TEST(PieceMeshes, TheKnightsHeadLooksTowardsTheEnemyCorner) {
  // White's attack runs along the diagonal towards +X and +Z; black's knights
  // are turned round at spawn, so theirs looks back at white.
  const Mesh knight = KnightMesh();
  glm::vec3 sum(0);
  int count = 0;
  for (const Vertex& v : knight.vertices) {
    if (v.position.y > 0.75f) {
      sum += v.position;
      ++count;
    }
  }
  ASSERT_GT(count, 0);
  const glm::vec3 head = sum / static_cast<float>(count);
  EXPECT_GT(head.x, 0.04f);
  EXPECT_GT(head.z, 0.04f);
  EXPECT_NEAR(head.x, head.z, 0.03f) << "along the diagonal, not across it";
  // The silhouette is not round: it is deeper along the diagonal than across it.
  float along = 0, across = 0;
  for (const Vertex& v : knight.vertices) {
    if (v.position.y > 0.6f) {
      along = std::max(along, std::abs(v.position.x + v.position.z) / std::sqrt(2.0f));
      across = std::max(across, std::abs(v.position.x - v.position.z) / std::sqrt(2.0f));
    }
  }
  EXPECT_GT(along, 1.8f * across);
}

}  // namespace
}  // namespace assets
