// The compact position's legal moves on small boards, one rule of the match's
// at a time, its quirks included.
#include <set>
#include <string>
#include <vector>

#include "CompactTestSupport.h"
#include "rules/MoveGenerator.h"
#include "rules/Perft.h"

namespace {

using S = std::set<std::string>;

struct Case {
  const char* name;
  std::vector<Spot> spots;
  PieceType toMove;
  const char* from;  // whose moves are compared
  S moves;
};

class CompactMovesTest : public CompactFixture {};

TEST_F(CompactMovesTest, EachPieceMovesAsTheMatchLetsIt) {
  const Case cases[] = {
      {"a white pawn on its start square steps one or two along either axis",
       {{'K', W, 0, 0}, {'K', B, 7, 7}, {'P', W, 3, 3}},
       W,
       "d4",
       {"d4d5", "d4d6", "d4e4", "d4f4"}},
      {"a piece in front stops both steps along that axis",
       {{'K', W, 0, 0}, {'K', B, 7, 7}, {'P', W, 3, 3}, {'N', B, 3, 4}},
       W,
       "d4",
       {"d4e4", "d4f4"}},
      {"three forward diagonals capture, the one behind does not",
       {{'K', W, 0, 0},
        {'K', B, 7, 7},
        {'P', W, 3, 3},
        {'N', B, 2, 4},
        {'N', B, 4, 4},
        {'N', B, 4, 2},
        {'N', B, 2, 2}},
       W,
       "d4",
       {"d4d5", "d4d6", "d4e4", "d4f4", "d4c5", "d4e5", "d4e3"}},
      {"a black pawn on its start square goes down or left",
       {{'K', W, 0, 0},
        {'K', B, 7, 7},
        {'P', B, 4, 4},
        {'N', W, 3, 5},
        {'N', W, 3, 3},
        {'N', W, 5, 3},
        {'N', B, 5, 5}},
       B,
       "e5",
       {"e5e4", "e5e3", "e5d5", "e5c5", "e5d6", "e5d4", "e5f4"}},
      {"a pawn on the far column promotes in four ways",
       {{'K', W, 0, 0}, {'K', B, 7, 7}, {'P', W, 6, 2}},
       W,
       "g3",
       {"g3g4", "g3g5", "g3h3b", "g3h3n", "g3h3q", "g3h3r"}},
      {"the king is not offered squares that an enemy reaches with it lifted",
       {{'K', W, 3, 3}, {'R', B, 3, 7}, {'K', B, 7, 7}},
       W,
       "d4",
       {"d4c3", "d4c4", "d4c5", "d4e3", "d4e4", "d4e5"}},
      {"a pawn attacks its capture squares, not the square it steps to",
       {{'K', W, 3, 3}, {'P', B, 2, 5}, {'K', B, 7, 7}},
       W,
       "d4",
       {"d4c3", "d4c4", "d4c5", "d4d3", "d4e3", "d4e4", "d4e5"}},
      {"a white pawn diagonally behind the black king checks it: only its capture",
       {{'K', W, 0, 0}, {'P', W, 5, 5}, {'K', B, 4, 4}, {'R', B, 5, 0}, {'N', B, 1, 1}},
       B,
       "f1",
       {"f1f6"}},
      {"a piece pinned on a diagonal keeps no square; a rook pinned on its file keeps the file",
       {{'K', W, 0, 0},
        {'B', W, 1, 1},
        {'Q', B, 4, 4},
        {'R', W, 0, 2},
        {'R', B, 0, 6},
        {'K', B, 7, 7}},
       W,
       "a3",
       {"a3a2", "a3a4", "a3a5", "a3a6", "a3a7"}},
      {"a castling that opens the rook's file to an enemy rook is refused",
       {{'K', W, 0, 0}, {'R', W, 0, 3}, {'R', B, 0, 6}, {'K', B, 7, 7}},
       W,
       "a1",
       {"a1a2", "a1b1", "a1b2"}},
      {"castling goes out of check and across an attacked square",
       {{'K', W, 0, 0}, {'R', W, 3, 0}, {'R', B, 0, 7}, {'Q', B, 1, 7}, {'K', B, 6, 6}},
       W,
       "a1",
       {"a1c1"}},
      {"an unmoved enemy rook on the castling square gives no castling: it attacks",
       {{'K', W, 0, 0}, {'R', B, 0, 3}, {'K', B, 7, 7}},
       W,
       "a1",
       {"a1b1", "a1b2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    PlaceAll(c.spots);
    turn = c.toMove;
    const rules::Position p = Compact();
    EXPECT_EQ(MovesFrom(p, c.from), c.moves) << PositionText(p);
  }
}

TEST_F(CompactMovesTest, AMovedRookOrKingNoLongerCastles) {
  for (const bool moveRook : {false, true}) {
    Reset();
    auto* king = Place<King>(W, 0, 0);
    auto* rook = Place<Rook>(W, 0, 3);
    Place<King>(B, 7, 7);
    (moveRook ? rook->isMove : king->isMove) = true;
    EXPECT_EQ(MovesFrom(Compact(), "a1"), (S{"a1a2", "a1b1", "a1b2"})) << moveRook;
  }
}

TEST_F(CompactMovesTest, AgainstTwoAttackersOnlyTheKingMoves) {
  PlaceAll({{'K', B, 7, 7}, {'R', W, 7, 0}, {'N', W, 5, 6}, {'Q', B, 3, 3}, {'K', W, 0, 0}});
  turn = B;
  const rules::Position p = Compact();
  EXPECT_EQ(rules::Count(rules::MoveGenerator::Checkers(p)), 2);
  EXPECT_TRUE(MovesFrom(p, "d4").empty());
  EXPECT_EQ(MovesFrom(p, "h8"), (S{"h8g8", "h8g7"}));
}

// After white's bishop stops on h4 between its rook and black's king, a
// knight checks. Selection lets black's rook take the knight; the search that
// follows white's move looks through the bishop, counts the rook too, and
// finds black without a move: the match ends.
TEST_F(CompactMovesTest, TheSearchAfterAMoveLooksThroughThePieceThatMoved) {
  PlaceAll({{'K', W, 0, 0},
            {'R', W, 7, 0},
            {'B', W, 7, 3},
            {'N', W, 6, 5},
            {'R', W, 0, 6},
            {'K', B, 7, 7},
            {'R', B, 6, 7}});
  turn = B;
  const rules::Position after = Compact(Sq("h4"));
  EXPECT_EQ(LegalTexts(after), (S{"g8g6"}));
  EXPECT_TRUE(after.InCheck());
  EXPECT_TRUE(rules::MoveGenerator::LastMoverMatters(after));
  EXPECT_EQ(after.Outcome(), rules::Ending::NoMove);
  EXPECT_EQ(rules::Perft(after, 1), 0u) << "an ended position has no moves";

  // Had anything else moved last, black would go on.
  const rules::Position otherwise = Compact(Sq("g6"));
  EXPECT_EQ(otherwise.Outcome(), rules::Ending::None);
  EXPECT_EQ(rules::Perft(otherwise, 1), 1u);
}

TEST_F(CompactMovesTest, ASideLeftWithItsKingAloneHasDrawn) {
  PlaceAll({{'K', W, 0, 0}, {'Q', W, 3, 3}, {'K', B, 7, 7}});
  turn = B;
  const rules::Position p = Compact();
  EXPECT_FALSE(LegalTexts(p).empty());
  EXPECT_EQ(p.Outcome(), rules::Ending::Draw);
}

}  // namespace
