// The computer's promotion: every candidate is tried on the square and the one
// that could capture most white pieces is kept, the queen winning ties.
#include <algorithm>
#include <string>
#include <vector>

#include "ComputerTestFixture.h"
#include "match/PieceHost.h"

namespace {

using namespace computertest;

using ComputerPromotionTest = ComputerFixture;

struct PromotionCase {
  const char* name;
  std::vector<Spot> position;  // the black pawn stands on (3, 1)
  // Where the pawn promotes: straight ahead on (3, 0), or diagonally on (2, 0) when it captures.
  int toX, toY;
  CharacterType becomes;
};

// In the second case a knight on (3, 0) reaches (1, 1) and (5, 1), two victims, while queen and
// rook reach just the pawn on (3, 4). In the third, queen and rook on (2, 0) both reach the bishop
// on (2, 5), one each, and the queen wins the tie.
const PromotionCase kPromotions[] = {
    {"nothing to capture anywhere: the queen wins the tie",
     {{WK, 0, 6}, {BK, 7, 7}, {BP, 3, 1}},
     3,
     0,
     CharacterType::Queen},
    {"the knight reaches two white pieces, the queen and the rook one",
     {{WK, 0, 6}, {WN, 1, 1}, {WN, 5, 1}, {WP, 3, 4}, {BK, 7, 7}, {BP, 3, 1}},
     3,
     0,
     CharacterType::Knight},
    {"the rook the pawn took is not counted, the rook on the file is",
     {{WK, 0, 6}, {WR, 2, 0}, {WB, 2, 5}, {BK, 7, 7}, {BP, 3, 1}},
     2,
     0,
     CharacterType::Queen},
};

TEST_F(ComputerPromotionTest, PromotesToThePieceThatCouldCaptureMost) {
  for (const PromotionCase& c : kPromotions) {
    SCOPED_TRACE(c.name);
    FreshWorld();
    auto& gm = BlackToMove(c.position);
    ChessPiece* pawn = At(gm, 3, 1);
    // Null when the pawn just steps forward; the checks on the captured piece are then skipped.
    ChessPiece* captured = At(gm, c.toX, c.toY);
    const std::size_t before = gm.board.m_ActivePieces.size();

    // Sets by hand what touching the pawn would have prepared, so the move can be made directly.
    gm.board.m_SelectedPiece = pawn;
    gm.board.allowedMoves = gm.legality.LegalSquares(*pawn);
    ASSERT_TRUE(gm.board.allowedMoves(c.toX, c.toY));
    gm.MoveChessman(c.toX, c.toY, 3, 1);
    // Fifteen frames of 0.1 s are the 1.5 s the trials last; the turn passes to white only after
    // them.
    ASSERT_EQ(FramesUntilWhiteToMove(), 15);

    ChessPiece* promoted = At(gm, c.toX, c.toY);
    ASSERT_NE(promoted, nullptr);
    EXPECT_EQ(promoted->m_PieceType, PieceType::Black);
    EXPECT_EQ(promoted->m_CharacterType, c.becomes);
    const auto& active = gm.board.m_ActivePieces;
    EXPECT_EQ(active.back(), promoted);
    EXPECT_EQ(std::ranges::count(active, promoted), 1);
    EXPECT_EQ(std::ranges::count(active, pawn), 0);
    // The pawn goes and the new piece comes, so only a capture changes the count: 6 stays 6 in the
    // second case, 5 becomes 4 in the third.
    EXPECT_EQ(active.size(), before - (captured ? 1 : 0));
    if (captured) {
      EXPECT_EQ(std::ranges::count(active, captured), 0);
      // Exactly one entry: the trials on the same square must not put the captured piece away
      // again.
      EXPECT_EQ(std::ranges::count(gm.m_InactiveWhite, &PieceHost::Of(captured)->gameObject()), 1);
    }
    EXPECT_EQ(gm.whitePieceToRemove, nullptr);
    EXPECT_FALSE(gm.m_DontRayCast);

    // The trial pieces are gone from the scene too, once their frame ended.
    int officers = 0;
    for (PieceHost* host : engine->FindObjectsOfType<PieceHost>()) {
      const ChessPiece& p = host->piece();
      officers += p.m_PieceType == PieceType::Black && p.m_CharacterType != CharacterType::King &&
                  p.m_CharacterType != CharacterType::Pawn;
    }
    // No position starts with a black officer, so the one found is the promoted piece; a leftover
    // trial piece would raise the count.
    EXPECT_EQ(officers, 1);
  }
}

}  // namespace
