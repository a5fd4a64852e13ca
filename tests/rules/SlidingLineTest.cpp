#include <optional>

#include "BoardFixture.h"

namespace {

// The line towards the king to move, as rook, bishop and queen walk it.
using RookBishopQueenLineTest = BoardFixture;

struct LineCase {
  const char* name;
  Spot slider;
  std::vector<Spot> others;                     // the king to move is the white 'K'
  std::optional<std::pair<int, int>> selected;  // square of m_SelectedPiece
  std::optional<Squares> towards;               // none: the line is blocked
  bool canKill;
  std::vector<std::string> logs;  // from PossibleMoveTowardsKing
};

TEST_F(RookBishopQueenLineTest, TowardsKingAndCanKillKing) {
  const std::vector<LineCase> cases = {
      {"rook down an open column",
       {'R', B, 3, 6},
       {{'K', W, 3, 3}},
       {},
       Squares{{3, 5}, {3, 4}, {3, 3}},
       true,
       {"king in Vertical"}},
      {"rook along an open row",
       {'R', B, 6, 3},
       {{'K', W, 3, 3}},
       {},
       Squares{{5, 3}, {4, 3}, {3, 3}},
       true,
       {}},
      {"rook blocked on the column",
       {'R', B, 3, 6},
       {{'K', W, 3, 3}, {'P', W, 3, 4}},
       {},
       std::nullopt,
       false,
       {"king in Vertical"}},
      {"rook looks through the selected blocker",
       {'R', B, 3, 6},
       {{'K', W, 3, 3}, {'P', W, 3, 4}},
       std::pair{3, 4},
       std::nullopt,
       true,
       {"king in Vertical"}},
      {"a selected king is walked over",
       {'R', B, 3, 6},
       {{'K', W, 3, 3}},
       std::pair{3, 3},
       Squares{{3, 5}, {3, 4}, {3, 3}},
       false,
       {"king in Vertical"}},
      {"a selected piece elsewhere changes nothing",
       {'R', B, 3, 6},
       {{'K', W, 3, 3}, {'P', W, 3, 4}, {'P', W, 0, 0}},
       std::pair{0, 0},
       std::nullopt,
       false,
       {"king in Vertical"}},
      {"rook off the king's lines: an empty grid, not none",
       {'R', B, 4, 5},
       {{'K', W, 3, 3}},
       {},
       Squares{},
       false,
       {}},
      {"rook on the king's diagonal is off its lines",
       {'R', B, 6, 6},
       {{'K', W, 3, 3}},
       {},
       Squares{},
       false,
       {}},
      {"corner rook, knight between, from the set-up",
       {'R', B, 0, 3},
       {{'K', W, 0, 0}, {'N', W, 0, 1}},
       {},
       std::nullopt,
       false,
       {"king in Vertical"}},
      {"the same with the knight selected",
       {'R', B, 0, 3},
       {{'K', W, 0, 0}, {'N', W, 0, 1}},
       std::pair{0, 1},
       std::nullopt,
       true,
       {"king in Vertical"}},
      {"bishop down an open diagonal",
       {'B', B, 6, 6},
       {{'K', W, 3, 3}},
       {},
       Squares{{5, 5}, {4, 4}, {3, 3}},
       true,
       {}},
      {"bishop off the diagonals", {'B', B, 6, 5}, {{'K', W, 3, 3}}, {}, Squares{}, false, {}},
      {"bishop on the king's row is off its lines",
       {'B', B, 6, 3},
       {{'K', W, 3, 3}},
       {},
       Squares{},
       false,
       {}},
      {"bishop blocked, looking through the selected blocker",
       {'B', B, 0, 6},
       {{'K', W, 3, 3}, {'Q', B, 2, 4}},
       std::pair{2, 4},
       std::nullopt,
       true,
       {}},
      {"queen on a diagonal",
       {'Q', B, 3, 3},
       {{'K', W, 6, 6}},
       {},
       Squares{{4, 4}, {5, 5}, {6, 6}},
       true,
       {}},
      {"queen on a column",
       {'Q', B, 3, 3},
       {{'K', W, 3, 0}},
       {},
       Squares{{3, 2}, {3, 1}, {3, 0}},
       true,
       {}},
      {"queen off every line", {'Q', B, 3, 3}, {{'K', W, 5, 4}}, {}, Squares{}, false, {}},
      {"queen blocked on a row",
       {'Q', B, 7, 0},
       {{'K', W, 2, 0}, {'R', B, 4, 0}},
       {},
       std::nullopt,
       false,
       {}},
      {"the colour of the slider is not examined",
       {'Q', W, 3, 6},
       {{'K', W, 3, 3}},
       {},
       Squares{{3, 5}, {3, 4}, {3, 3}},
       true,
       {}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    ChessPiece* slider = Place(c.slider);
    PlaceAll(c.others);
    if (c.selected) {
      board.m_SelectedPiece = At(c.selected->first, c.selected->second);
    }
    const MaybeGrid towards = slider->PossibleMoveTowardsKing();
    ASSERT_EQ(towards.has_value(), c.towards.has_value());
    if (towards) {
      EXPECT_EQ(Marked(*towards), *c.towards);
    }
    EXPECT_EQ(logLines, c.logs);
    EXPECT_EQ(slider->M_CanKillKing(), c.canKill);
  }
}

TEST_F(RookBishopQueenLineTest, PotentialAttackMovesKeepOnlyAllowedSquaresOfTheLine) {
  for (char kind : {'R', 'Q'}) {
    SCOPED_TRACE(kind);
    Reset();
    ChessPiece* slider = Place({kind, B, 3, 6});
    Place<King>(W, 3, 3);
    Place<Knight>(W, 0, 0);
    const MoveGrid allowed = Grid({{3, 4}, {0, 0}, {3, 7}});
    MaybeGrid g = slider->M_PotentialAttackMoves(allowed);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(Marked(*g), (Squares{{3, 4}}));
    EXPECT_EQ(allowed, Grid({{3, 4}, {0, 0}, {3, 7}})) << "allowedMoves is only read";

    // The king's square is kept when allowed; the caller removes it.
    g = slider->M_PotentialAttackMoves(Grid({{3, 3}, {3, 5}}));
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(Marked(*g), (Squares{{3, 3}, {3, 5}}));

    // A selected blocker is not looked through here: the line is blocked.
    Place<Pawn>(W, 3, 4);
    board.m_SelectedPiece = At(3, 4);
    EXPECT_TRUE(slider->M_CanKillKing());
    EXPECT_FALSE(slider->M_PotentialAttackMoves(allowed).has_value());

    // Lifted off the board, as the pin filter does, the blocker no longer blocks.
    Lift(At(3, 4));
    g = slider->M_PotentialAttackMoves(allowed);
    ASSERT_TRUE(g.has_value());
    EXPECT_EQ(Marked(*g), (Squares{{3, 4}}));
  }

  // Off the line: an empty grid.
  Reset();
  auto* bishop = Place<Bishop>(B, 6, 5);
  Place<King>(W, 3, 3);
  const MaybeGrid off = bishop->M_PotentialAttackMoves(Grid({{4, 4}, {5, 4}}));
  ASSERT_TRUE(off.has_value());
  EXPECT_FALSE(off->Any());
}

// A king whose square holds nobody (its coordinates stale) is never met: the walk
// runs to the edge, keeping what it passed.
TEST_F(RookBishopQueenLineTest, WalkToTheEdgeWhenTheKingIsNotOnItsSquare) {
  auto* rook = Place<Rook>(B, 6, 3);
  ChessPiece* king = Place<King>(W, 3, 3);
  Lift(king);
  const MaybeGrid towards = rook->PossibleMoveTowardsKing();
  ASSERT_TRUE(towards.has_value());
  EXPECT_EQ(Marked(*towards), (Squares{{5, 3}, {4, 3}, {3, 3}, {2, 3}, {1, 3}, {0, 3}}));
  const MaybeGrid attack = rook->M_PotentialAttackMoves(Grid({{4, 3}, {1, 3}, {6, 3}}));
  ASSERT_TRUE(attack.has_value());
  EXPECT_EQ(Marked(*attack), (Squares{{4, 3}, {1, 3}}));
  EXPECT_FALSE(rook->M_CanKillKing());
  EXPECT_EQ(logLines, (std::vector<std::string>{"king in Horizontal", "king in Horizontal"}));

  // Along the column only the vertical line is logged.
  logLines.clear();
  auto* upper = Place<Rook>(B, 3, 6);
  const MaybeGrid down = upper->PossibleMoveTowardsKing();
  ASSERT_TRUE(down.has_value());
  EXPECT_EQ(down->Count(), 6);
  upper->M_PotentialAttackMoves(MoveGrid{});
  EXPECT_EQ(logLines, (std::vector<std::string>{"king in Vertical"}));

  // The queen and the bishop log nothing.
  logLines.clear();
  Place<Queen>(B, 3, 7)->PossibleMoveTowardsKing();
  Place<Bishop>(B, 0, 6)->M_PotentialAttackMoves(MoveGrid{});
  EXPECT_TRUE(logLines.empty());
}

TEST_F(RookBishopQueenLineTest, TheKingAskedAboutFollowsTheTurn) {
  auto* rook = Place<Rook>(W, 7, 2);
  Place<King>(B, 7, 6);
  Place<King>(W, 0, 0);
  turn = B;
  EXPECT_TRUE(rook->M_CanKillKing()) << "its own colour is not examined";
  turn = W;
  EXPECT_FALSE(rook->M_CanKillKing());
  ASSERT_TRUE(rook->PossibleMoveTowardsKing().has_value());
  EXPECT_FALSE(rook->PossibleMoveTowardsKing()->Any());
}

TEST_F(RookBishopQueenLineTest, NoKingToMoveMeansNoLine) {
  for (char kind : {'R', 'B', 'Q'}) {
    SCOPED_TRACE(kind);
    Reset();
    ChessPiece* slider = Place({kind, B, 3, 3});
    EXPECT_FALSE(slider->M_CanKillKing());
    const MaybeGrid towards = slider->PossibleMoveTowardsKing();
    ASSERT_TRUE(towards.has_value());
    EXPECT_FALSE(towards->Any());
    const MaybeGrid attack = slider->M_PotentialAttackMoves(Grid({{3, 4}}));
    ASSERT_TRUE(attack.has_value());
    EXPECT_FALSE(attack->Any());
  }
}

}  // namespace
