// How long the computer takes: its thinking time, a wait per piece in every pass
// of the safe-square filter, and its promotion trials.
#include "ComputerTestFixture.h"
#include "engine/GameObject.h"

namespace {

using namespace computertest;

using ComputerTimingTest = ComputerFixture;

constexpr int kPiecesAtStart = 32;

TEST_F(ComputerTimingTest, AfterWhitesMoveItWaitsThinksThenPassesOverEveryPiece) {
  auto& gm = OpenMatch();
  engine->random().Seed(7);
  TouchSquare(3, 3, kFrame);
  TouchSquare(3, 4, kFrame);
  ASSERT_EQ(TurnManager::CurrentTurn(), PieceType::Black) << "white's pawn moved";
  const double aiClock = gm.AiRemainingTime;
  const auto before = gm.board.m_Piece;

  for (int frame = 1; frame <= 4; ++frame) {
    Frame();
    EXPECT_FALSE(gm.ThinkingText->activeSelf()) << "frame " << frame;
  }
  Frame();  // 0.5 s
  EXPECT_TRUE(gm.ThinkingText->activeSelf());
  for (int frame = 6; frame <= 24; ++frame) {
    Frame();
    // The analysis lists black's pieces first thing.
    ASSERT_TRUE(gm.BlackPiecePositions.empty()) << "frame " << frame;
  }
  EXPECT_EQ(gm.board.m_Piece, before) << "nothing moved while thinking";
  Frame();  // 2.5 s
  EXPECT_EQ(gm.BlackPiecePositions.size(), 16u) << "the analysis ran at 2.5 s";

  const int after = FramesUntilWhiteToMove();
  ASSERT_GT(after, 0);
  // Each pass of the filter waits 0.1 s for each of the 32 pieces: the turn
  // lasts whole passes.
  EXPECT_GE(after, kPiecesAtStart);
  EXPECT_EQ(after % kPiecesAtStart, 0);
  EXPECT_FALSE(gm.ThinkingText->activeSelf());
  EXPECT_NEAR(aiClock - gm.AiRemainingTime, (25 + after) * 100.0, 1e-6)
      << "black's clock ran through the whole turn";
  EXPECT_NE(gm.board.m_Piece, before) << "black moved";
}

// The knight's every square is covered by a white rook; the king has safe ones.
// A request for the knight passes over the board in vain, the next one draws
// the king: two passes, each a wait per piece on the board.
TEST_F(ComputerTimingTest, EveryPassOfTheFilterWaitsPerPieceOnTheBoard) {
  struct Case {
    std::vector<Spot> extra;  // white pawns that change nothing but the count
  };
  const Case cases[] = {{{}}, {{{WP, 0, 4}}}, {{{WP, 0, 4}, {WP, 1, 5}, {WP, 2, 5}}}};
  for (const Case& c : cases) {
    FreshWorld();
    std::vector<Spot> spots = {{WK, 0, 0}, {WR, 5, 3}, {WR, 0, 2}, {BK, 7, 7}, {BN, 7, 0}};
    spots.insert(spots.end(), c.extra.begin(), c.extra.end());
    SCOPED_TRACE(spots.size());
    auto& gm = BlackToMove(spots);
    ChessPiece* knight = At(gm, 7, 0);
    ChessPiece* king = At(gm, 7, 7);

    gm.AllowComputerToPlayRandomOrSavingMove({knight}, false, nullptr);

    const int frames = FramesUntilWhiteToMove();
    EXPECT_EQ(frames, 2 * static_cast<int>(spots.size())) << "two passes";
    EXPECT_TRUE(IsAt(knight, 7, 0)) << "no square of the knight was safe";
    EXPECT_FALSE(IsAt(king, 7, 7)) << "the king moved instead";
  }
}

TEST_F(ComputerTimingTest, APromotionChoiceTakesThreeWaitsOfHalfASecond) {
  // The pawn takes the rook on its last line (5 is worth more than 1).
  auto& gm = BlackToMove({{WK, 0, 6}, {WR, 2, 0}, {BK, 7, 7}, {BP, 3, 1}});
  ChessPiece* pawn = At(gm, 3, 1);
  gm.CheckWhetherCpuPiecesAreBeingKilled();
  ASSERT_EQ(At(gm, 3, 1), nullptr) << "the pawn left its square";
  ASSERT_EQ(gm.board.m_SelectedPiece, pawn) << "the promotion is pending";
  for (int frame = 1; frame <= 14; ++frame) {
    Frame();
    ASSERT_EQ(TurnManager::CurrentTurn(), PieceType::Black) << "frame " << frame;
    EXPECT_EQ(At(gm, 2, 0), nullptr) << "between trials the square stands empty";
  }
  Frame();  // 1.5 s
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
  ASSERT_NE(At(gm, 2, 0), nullptr);
  EXPECT_EQ(At(gm, 2, 0)->m_PieceType, PieceType::Black);
}

// Once the match is over the computer does nothing more, at whatever point of
// its turn the end comes.
TEST_F(ComputerTimingTest, StopsWhenTheMatchEnds) {
  const int endAtFrame[] = {3, 10, 27};  // before the text, while thinking, in the filter
  for (int end : endAtFrame) {
    SCOPED_TRACE(end);
    FreshWorld();
    ProjectManager::CurrentGameState() = GameState::Play;
    auto& gm = OpenMatch();
    TouchSquare(3, 3, kFrame);
    TouchSquare(3, 4, kFrame);
    ASSERT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
    const auto before = gm.board.m_Piece;
    for (int frame = 1; frame < end; ++frame) {
      Frame();
    }
    ProjectManager::CurrentGameState() = GameState::Over;
    for (int frame = 0; frame < 100; ++frame) {
      Frame();
    }
    EXPECT_EQ(gm.board.m_Piece, before);
    EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
    EXPECT_FALSE(gm.ThinkingText->activeSelf());
  }
}

TEST_F(ComputerTimingTest, ItsRoutinesDieWithTheController) {
  auto& gm = OpenMatch();
  TouchSquare(3, 3, kFrame);
  TouchSquare(3, 4, kFrame);
  for (int frame = 0; frame < 27; ++frame) {
    Frame();  // into the filter
  }
  engine->Destroy(gm.gameObject());
  for (int frame = 0; frame < 100; ++frame) {
    Frame();
  }
  EXPECT_EQ(GamePlayManager::instance(), nullptr);
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
}

}  // namespace
