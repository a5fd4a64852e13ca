// The order of the computer's decisions: which attacked piece it saves, what
// the saved piece captures, and which captures the piece values allow.
#include <algorithm>
#include <vector>

#include "ComputerTestFixture.h"

namespace {

using namespace computertest;

using ComputerDecisionTest = ComputerFixture;

TEST_F(ComputerDecisionTest, ARookIsSavedBeforeAPawnWithoutTheChanceForPawns) {
  // The bishop attacks the rook, the white rook the pawn; neither can capture.
  const std::vector<Spot> spots = {{WK, 0, 0}, {WB, 2, 2}, {WR, 0, 3},
                                   {BK, 7, 6}, {BR, 5, 5}, {BP, 5, 3}};
  for (std::uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    FreshWorld();
    auto& gm = BlackToMove(spots, seed);
    ChessPiece* rook = At(gm, 5, 5);
    ChessPiece* pawn = At(gm, 5, 3);

    gm.CheckWhetherCpuPiecesAreBeingKilled();

    ASSERT_EQ(gm.BlackPiecesWhichAreUnderAttack.size(), 2u);
    EXPECT_EQ(gm.BlackPiecesWhichAreUnderAttack[0].piece, rook);
    EXPECT_EQ(gm.BlackPiecesWhichAreUnderAttack[0].value, 5);
    EXPECT_EQ(gm.BlackPiecesWhichAreUnderAttack[1].piece, pawn);
    EXPECT_EQ(gm.BlackPiecesWhichAreUnderAttack[1].value, 1);
    ASSERT_GT(FramesUntilWhiteToMove(), 0);
    EXPECT_FALSE(IsAt(rook, 5, 5)) << "the rook fled";
    EXPECT_TRUE(IsAt(pawn, 5, 3));
  }
}

TEST_F(ComputerDecisionTest, APieceAttackedTwiceIsListedTwice) {
  auto& gm = BlackToMove({{WK, 0, 0}, {WR, 4, 0}, {WB, 1, 1}, {BK, 7, 7}, {BN, 4, 4}});
  ChessPiece* knight = At(gm, 4, 4);
  gm.CheckWhetherCpuPiecesAreBeingKilled();
  ASSERT_EQ(gm.BlackPiecesWhichAreUnderAttack.size(), 2u);
  for (const auto& entry : gm.BlackPiecesWhichAreUnderAttack) {
    EXPECT_EQ(entry.piece, knight);
    EXPECT_EQ(entry.value, 3);
  }
  EXPECT_EQ(gm.BlackPiecePositions.size(), 2u);
}

TEST_F(ComputerDecisionTest, OnlyPawnsAttackedAreLeftAboutOneTurnInThree) {
  // The white rook attacks the pawn, which can capture nothing. Saving it starts
  // the flight, which waits before it moves; leaving it hands over to the
  // capture choice, where the bishop takes the knight (worth as much) at once.
  const std::vector<Spot> spots = {{WK, 0, 0}, {WR, 0, 3}, {WN, 7, 0},
                                   {BK, 7, 7}, {BB, 5, 2}, {BP, 5, 3}};
  auto& gm = BlackToMove(spots, 11);
  constexpr int kTurns = 600;
  int left = 0;
  for (int turn = 0; turn < kTurns; ++turn) {
    const auto before = gm.board.m_Piece;
    gm.CheckWhetherCpuPiecesAreBeingKilled();
    if (TurnManager::CurrentTurn() == PieceType::Black) {
      ASSERT_EQ(gm.board.m_Piece, before) << "the flight waits before it moves";
      continue;
    }
    ++left;
    ASSERT_NE(At(gm, 7, 0), nullptr);
    ASSERT_EQ(At(gm, 7, 0)->m_CharacterType, CharacterType::Bishop) << "the bishop took the knight";
    ASSERT_TRUE(IsAt(At(gm, 5, 3), 5, 3)) << "the pawn was left where it stood";
    // The same position again, black to move, no flight still waiting.
    gm.StopCoroutine(gm.CalculateRandom);
    ClearBoard(gm);
    for (const Spot& s : spots) {
      Put(gm, s.index, s.x, s.y);
    }
    engine->Tick(0);
    TurnManager::CurrentTurn() = PieceType::Black;
  }
  EXPECT_NEAR(left / static_cast<double>(kTurns), 1.0 / 3, 0.06);
}

TEST_F(ComputerDecisionTest, TheSavedPieceTakesTheFirstWhitePieceInBoardOrder) {
  // The queen attacks the rook; the rook reaches the pawn (listed first) and the queen.
  auto& gm = BlackToMove({{WK, 0, 0}, {WP, 1, 4}, {WQ, 4, 6}, {BK, 7, 7}, {BR, 4, 4}});
  ChessPiece* rook = At(gm, 4, 4);
  ChessPiece* queen = At(gm, 4, 6);
  gm.CheckWhetherCpuPiecesAreBeingKilled();
  EXPECT_TRUE(IsAt(rook, 1, 4));
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
  EXPECT_TRUE(IsAt(queen, 4, 6));
  EXPECT_EQ(gm.board.m_ActivePieces.size(), 4u);
}

struct CaptureCase {
  const char* name;
  std::vector<computertest::Spot> position;
  int fromX, fromY, toX, toY;  // the capture the computer makes at once
};

const CaptureCase kCaptures[] = {
    {"a knight takes a rook, defended or not",
     {{WK, 0, 0}, {WR, 3, 3}, {WB, 1, 1}, {BK, 7, 7}, {BN, 5, 4}},
     5,
     4,
     3,
     3},
    {"the queen takes an undefended pawn",
     {{WK, 0, 6}, {WP, 4, 1}, {BK, 7, 7}, {BQ, 4, 4}},
     4,
     4,
     4,
     1},
    {"the king takes an undefended pawn",
     {{WK, 0, 0}, {WP, 5, 4}, {WP, 1, 1}, {BK, 5, 5}},
     5,
     5,
     5,
     4},
    {"a pawn takes a queen before a rook takes a pawn",
     {{WK, 0, 6}, {WP, 7, 2}, {WQ, 3, 3}, {BK, 7, 7}, {BR, 7, 0}, {BP, 4, 4}},
     4,
     4,
     3,
     3},
    // The queen is pinned on the file: it sees the free knight on its rank but
    // may not leave the file, so the bishop takes the knight.
    {"a pinned piece does not take a free victim off its line",
     {{WK, 0, 0}, {WR, 7, 1}, {WB, 5, 3}, {WN, 3, 4}, {BK, 7, 7}, {BQ, 7, 4}, {BB, 5, 6}},
     5,
     6,
     3,
     4},
};

TEST_F(ComputerDecisionTest, TakesTheCaptureThePieceValuesAllow) {
  for (const CaptureCase& c : kCaptures) {
    SCOPED_TRACE(c.name);
    FreshWorld();
    auto& gm = BlackToMove(c.position);
    ChessPiece* mover = At(gm, c.fromX, c.fromY);
    ChessPiece* victim = At(gm, c.toX, c.toY);
    ASSERT_NE(mover, nullptr);
    ASSERT_NE(victim, nullptr);
    const auto whiteBefore = std::ranges::count_if(
        gm.board.m_ActivePieces, [](ChessPiece* p) { return p->m_PieceType == PieceType::White; });

    gm.CheckMovablePieces();

    EXPECT_TRUE(IsAt(mover, c.toX, c.toY));
    EXPECT_EQ(At(gm, c.toX, c.toY), mover);
    EXPECT_EQ(std::ranges::count(gm.board.m_ActivePieces, victim), 0);
    EXPECT_EQ(
        std::ranges::count_if(gm.board.m_ActivePieces,
                              [](ChessPiece* p) { return p->m_PieceType == PieceType::White; }),
        whiteBefore - 1);
    EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
    EXPECT_FALSE(GamePlayManager::m_InCheck());
  }
}

TEST_F(ComputerDecisionTest, ADefendedCheapVictimIsRefusedAndItsAttackerSitsOut) {
  // The rook defends the pawn; the queen could take it, and nothing else.
  auto& gm = BlackToMove({{WK, 0, 6}, {WR, 0, 1}, {WP, 4, 1}, {BK, 7, 7}, {BQ, 4, 4}});
  ChessPiece* queen = At(gm, 4, 4);
  ChessPiece* king = At(gm, 7, 7);
  std::vector<ChessPiece*> cp = {queen, king};

  gm.SelectRandomPiece(cp);

  EXPECT_EQ(cp, std::vector<ChessPiece*>{king});
  EXPECT_TRUE(IsAt(At(gm, 4, 1), 4, 1)) << "the pawn is still there";
  ASSERT_GT(FramesUntilWhiteToMove(), 0);
  EXPECT_TRUE(IsAt(queen, 4, 4));
  EXPECT_FALSE(IsAt(king, 7, 7));
}

TEST_F(ComputerDecisionTest, FreeKillAsksEveryWhitePieceWithItsGuardedSquares) {
  auto& gm = BlackToMove({{WK, 0, 0}, {WR, 0, 3}, {WP, 4, 3}, {WN, 6, 0}, {BK, 7, 7}});
  EXPECT_FALSE(gm.IsFreeKill(4, 3)) << "the rook guards its pawn";
  EXPECT_TRUE(gm.IsFreeKill(6, 0)) << "nothing guards the knight";
  EXPECT_FALSE(gm.IsFreeKill(5, 4)) << "the pawn guards its diagonals";
  EXPECT_TRUE(gm.IsFreeKill(7, 5)) << "nothing reaches an empty corner square";
}

// No movable piece has a safe square and black is not in check: the knight's
// flight fails, then it is played to one of its legal squares all the same.
TEST_F(ComputerDecisionTest, WithNoSafeSquareAnywhereBlackStillMoves) {
  auto& gm = BlackToMove({{WK, 0, 0}, {WR, 0, 6}, {WR, 6, 0}, {WR, 5, 3}, {BK, 7, 7}, {BN, 7, 0}});
  ChessPiece* knight = At(gm, 7, 0);
  gm.CheckWhetherCpuPiecesAreBeingKilled();
  const int frames = FramesUntilWhiteToMove();
  EXPECT_EQ(frames, 6) << "one pass of the filter over six pieces";
  EXPECT_TRUE(IsAt(knight, 5, 1) || IsAt(knight, 6, 2));
}

}  // namespace
