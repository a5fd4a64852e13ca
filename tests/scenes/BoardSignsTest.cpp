// The board's signs in the real match scene: quiet and capture targets, the
// last move of either side, the king in check and the alerts beside the panel
// of the side they concern; and the signs' contrast on both boards' squares.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <utility>

#include "MatchPlayFixture.h"
#include "engine/Renderable.h"
#include "engine/assets/BoardMeshes.h"
#include "engine/assets/Textures.h"
#include "engine/ui/Widget.h"
#include "match/PieceHost.h"
#include "rules/ChessPiece.h"
#include "scenes/SignColours.h"
#include "support/Contrast.h"

namespace {

using Square = std::pair<int, int>;
using Squares = std::set<Square>;

Square SquareOf(const engine::GameObject& marker) {
  const engine::Vector3 p = marker.transform().position();
  EXPECT_NEAR(p.y, BoardHighlights::kMarkerHeight, 1e-5f);
  return {static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.z))};
}

Squares Shown(const std::vector<engine::GameObject*>& pool) {
  Squares out;
  for (const engine::GameObject* m : pool) {
    if (m->activeSelf()) {
      out.insert(SquareOf(*m));
    }
  }
  return out;
}

std::string MeshOf(const engine::GameObject* marker) {
  return marker ? marker->GetComponent<engine::Renderable>()->mesh : "";
}

class BoardSignsTest : public MatchPlayFixture {
 protected:
  BoardHighlights& Signs() { return *BoardHighlights::instance(); }
  Squares LastMove() {
    Squares out;
    for (int i = 0; i < 2; ++i) {
      if (engine::GameObject* m = Signs().lastMoveMarker(i)) {
        out.insert(SquareOf(*m));
      }
    }
    return out;
  }
  // The alert's corner: (0, 0) beside the player's panel, (1, 1) the opponent's.
  engine::Vector2 AlertCorner(engine::GameObject* alert) {
    return alert->GetComponent<engine::Widget>()->anchorMin;
  }
};

TEST_F(BoardSignsTest, CapturesGetRingsAndQuietSquaresDotsOfTheirOwnShape) {
  auto& gm = OpenPlayedMatch();
  SetUp(gm, {{WK, 0, 0}, {BK, 7, 7}, {WR, 3, 3}, {BP, 3, 5}, {BP, 5, 3}, {WP, 1, 3}});
  TouchSquare(3, 3);
  EXPECT_EQ(Shown(Signs().captureHighlights), (Squares{{3, 5}, {5, 3}}));
  EXPECT_EQ(Shown(Signs().highlights), (Squares{{3, 4}, {4, 3}, {2, 3}, {3, 2}, {3, 1}, {3, 0}}));
  const std::set<std::string> shapes{MeshOf(Signs().highlights.front()),
                                     MeshOf(Signs().captureHighlights.front()),
                                     MeshOf(Signs().m_SelectedMarker.get())};
  EXPECT_EQ(shapes.size(), 3u) << "told apart without colour";

  // A dropped selection hides both kinds; the next selection reuses them.
  TouchSquare(7, 0);
  EXPECT_TRUE(Shown(Signs().captureHighlights).empty());
  EXPECT_TRUE(Shown(Signs().highlights).empty());
}

TEST_F(BoardSignsTest, TheLastMoveOfEitherSideIsMarkedOnItsTwoSquares) {
  auto& gm = OpenPlayedMatch();
  EXPECT_TRUE(LastMove().empty()) << "no move yet";
  PlayWhite(gm, 3, 3, 3, 4);
  EXPECT_EQ(LastMove(), (Squares{{3, 3}, {3, 4}}));
  // A failed touch and a new selection leave it standing.
  TouchSquare(1, 1);
  EXPECT_EQ(LastMove(), (Squares{{3, 3}, {3, 4}}));
  PlayBlack(gm, 4, 4, 4, 3);
  EXPECT_EQ(LastMove(), (Squares{{4, 4}, {4, 3}}));
  const std::string lastShape = MeshOf(Signs().lastMoveMarker(0));
  TouchSquare(2, 2);
  EXPECT_NE(lastShape, MeshOf(Signs().m_SelectedMarker.get()));
  EXPECT_NE(lastShape, MeshOf(Signs().highlights.front()));
}

TEST_F(BoardSignsTest, TheCheckedKingsSquareGlowsAndCheckStandsByItsSidesPanel) {
  auto& gm = OpenPlayedMatch();
  SetUp(gm, {{WK, 0, 0}, {BK, 7, 7}, {WR, 3, 3}, {BR, 1, 5}});
  PlayWhite(gm, 3, 3, 3, 7);  // along the top row to black's king
  ASSERT_TRUE(gm.m_CheckAlert->activeSelf());
  ASSERT_NE(Signs().checkMarker(), nullptr);
  EXPECT_EQ(SquareOf(*Signs().checkMarker()), (Square{7, 7}));
  EXPECT_EQ(AlertCorner(gm.m_CheckAlert), engine::Vector2(1, 1)) << "by the opponent's panel";
  const std::string checkShape = MeshOf(Signs().checkMarker());
  EXPECT_NE(checkShape, MeshOf(Signs().lastMoveMarker(0)));

  PlayBlack(gm, 7, 7, 6, 6);
  EXPECT_EQ(Signs().checkMarker(), nullptr) << "out of check";
  PlayWhite(gm, 0, 0, 0, 1);
  PlayBlack(gm, 1, 5, 0, 5);  // down the a-file to white's king
  ASSERT_TRUE(gm.m_CheckAlert->activeSelf());
  ASSERT_NE(Signs().checkMarker(), nullptr);
  EXPECT_EQ(SquareOf(*Signs().checkMarker()), (Square{0, 1}));
  EXPECT_EQ(AlertCorner(gm.m_CheckAlert), engine::Vector2(0, 0)) << "by the player's panel";
}

// The mean colour of the middle of each kind of square of a board's picture:
// [0] the dark squares, [1] the light ones.
std::array<glm::vec3, 2> SquareMeans(const assets::Image& picture, int size) {
  glm::vec3 sum[2]{};
  int count[2]{};
  const float perSquare = size / assets::kBoardSpan;
  for (int sx = 0; sx < 8; ++sx) {
    for (int sz = 0; sz < 8; ++sz) {
      const float cx = (sx + 0.5f + assets::kBoardFrame) * perSquare;
      const float cz = (sz + 0.5f + assets::kBoardFrame) * perSquare;
      for (int d = -4; d <= 4; ++d) {
        sum[(sx + sz) % 2] += picture.At(static_cast<int>(cx) + d, static_cast<int>(cz) + d);
        ++count[(sx + sz) % 2];
      }
    }
  }
  return {sum[0] / static_cast<float>(count[0]), sum[1] / static_cast<float>(count[1])};
}

// Every sign has a part (its fill or its outline) that stands 3:1 or more
// against each kind of square of both boards, drawn as the backend draws a
// marker: at 90 % of its colour, 92 % opaque over the square.
TEST(BoardSignColours, EachSignStandsOutOnEverySquare) {
  constexpr int kSize = 256;
  for (const auto& [board, picture] : {std::pair{"wood", assets::WoodBoardTexture(kSize)},
                                       std::pair{"marble", assets::MarbleBoardTexture(kSize)}}) {
    const std::array<glm::vec3, 2> means = SquareMeans(picture, kSize);
    for (int kind = 0; kind < 2; ++kind) {
      const glm::vec3 square = means[static_cast<std::size_t>(kind)];
      for (const signs::SignColour& sign : signs::kSigns) {
        float best = 0;
        for (const engine::Color& c : {sign.fill, sign.outline}) {
          const glm::vec3 drawn = glm::mix(square, 0.9f * glm::vec3(c.r, c.g, c.b), 0.92f);
          best = std::max(best, contrast::Ratio(drawn, square));
        }
        EXPECT_GE(best, 3.0f) << sign.name << " on " << board << " squares of kind " << kind;
      }
    }
  }
}

// In the park's daylight a white piece on a white square must not melt into
// it: the marble's light squares are a shade darker than the ivory.
TEST_F(BoardSignsTest, TheParksWhitePiecesStandOutOnItsLightSquares) {
  prefs->SetString("TableType", "park");
  auto& gm = OpenPlayedMatch();
  const auto* look = PieceHost::Of(gm.board.m_WhiteKing)
                         ->gameObject()
                         .GetComponentInChildren<engine::Renderable>();
  ASSERT_NE(look, nullptr);
  constexpr int kSize = 256;
  const glm::vec3 light = SquareMeans(assets::MarbleBoardTexture(kSize), kSize)[1];
  EXPECT_GE(contrast::Ratio(glm::vec3(look->color.r, look->color.g, look->color.b), light), 2.0f);
}

}  // namespace
