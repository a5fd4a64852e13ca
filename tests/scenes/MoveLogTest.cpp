// Every way a move enters a match ends in the move log, and the log replays to
// the board the player sees.
#include <array>
#include <string>
#include <vector>

#include "MatchPlayFixture.h"
#include "MoveLogCheck.h"
#include "rules/Pawn.h"

namespace {

using MoveLogTest = MatchPlayFixture;
using Log = std::vector<std::string>;

// The first legal move of the side to move, by square: from, to.
std::array<int, 4> FirstLegalMove(GamePlayManager& gm) {
  // The scan runs upwards through x and then y, for the piece and again for its target, so the
  // same position gives the same move on each run.
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) {
      ChessPiece* piece = gm.board.m_Piece[x][y];
      if (!piece || piece->m_PieceType != TurnManager::CurrentTurn()) {
        continue;
      }
      // The piece is selected just for the query and released before any return, so the helper
      // leaves no selection behind.
      gm.board.m_SelectedPiece = piece;
      const MoveGrid squares = gm.legality.LegalSquares(*piece);
      gm.board.m_SelectedPiece = nullptr;
      for (int tx = 0; tx < 8; ++tx) {
        for (int ty = 0; ty < 8; ++ty) {
          // A promotion enters the log only after the panel's choice, so such a move would leave
          // the caller without the entry it looks for.
          if (squares(tx, ty) && !Pawn::OnPromotionLine(piece->m_PieceType, tx, ty)) {
            return {x, y, tx, ty};
          }
        }
      }
    }
  }
  ADD_FAILURE() << "no legal move";
  return {};
}

TEST_F(MoveLogTest, TouchesAndTheComputersAnswersAreLoggedAsTheyWerePlayed) {
  auto& gm = OpenPlayedMatch();
  gm.computerPlaysBlack = true;
  // Four moves by white and four answers make the eight entries expected below. A match that ended
  // early would leave the loop and fail that count.
  for (int turn = 0; turn < 4 && ProjectManager::CurrentGameState() == GameState::Play; ++turn) {
    const auto [fromX, fromY, toX, toY] = FirstLegalMove(gm);
    PlayWhite(gm, fromX, fromY, toX, toY);
    // Checked before the computer gets time to answer, while white's move is still the last entry.
    EXPECT_EQ(MoveCommit::Log().back(), FormatMove({{fromX, fromY}, {toX, toY}}));
    // The computer thinks, then answers.
    for (int frames = 0; frames < 200 && TurnManager::CurrentTurn() == PieceType::Black; ++frames) {
      // At most 200 waits of 0.05 s, ten seconds in all, so a computer that does not answer fails
      // the assertion below instead of hanging the test.
      Wait(0.05);
    }
    ASSERT_EQ(TurnManager::CurrentTurn(), PieceType::White);
  }
  EXPECT_EQ(MoveCommit::Log().size(), 8u);
  ExpectTheLogReplaysToTheBoard(gm, rules::Position::Initial());
}

TEST_F(MoveLogTest, CapturesCastlingAndPromotionsReplayToTheBoard) {
  struct Case {
    const char* name;
    std::vector<Placed> pieces;
    int fromX, fromY, toX, toY;
    int promotion;  // the template the panel's choice passes; 0 for none
    // The file letter comes from x and the rank is y + 1, so (3, 0) to (3, 5) is d1d6. Castling is
    // written as the king's move alone, and a promotion adds the letter of the chosen piece.
    const char* logged;
  };
  const Case cases[] = {
      {"capture", {{WK, 0, 0}, {WR, 3, 0}, {BK, 7, 7}, {BN, 3, 5}}, 3, 0, 3, 5, 0, "d1d6"},
      {"castling", {{WK, 0, 0}, {WR, 0, 3}, {BK, 7, 7}, {BP, 5, 5}}, 0, 0, 0, 2, 0, "a1a3"},
      {"the move that ends the match",
       {{WK, 0, 0}, {WR, 0, 6}, {WR, 1, 5}, {BK, 7, 7}, {BP, 4, 3}},
       1,
       5,
       1,
       7,
       0,
       "b6b8"},
      {"promotion", {{WK, 0, 0}, {WP, 5, 6}, {BK, 7, 3}, {BP, 3, 3}}, 5, 6, 5, 7, WQ, "f7f8q"},
      {"promotion with capture",
       {{WK, 0, 0}, {WP, 5, 6}, {BK, 7, 3}, {BR, 6, 7}},
       5,
       6,
       6,
       7,
       WN,
       "f7g8n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshWorld();
    auto& gm = OpenPlayedMatch();
    SetUp(gm, c.pieces);
    // Taken before the move, because the replay has to begin where the log begins.
    const rules::Position start = PositionNow(gm);
    PlayWhite(gm, c.fromX, c.fromY, c.toX, c.toY);
    if (c.promotion != 0) {
      EXPECT_TRUE(MoveCommit::Log().empty()) << "a promotion is logged once it is chosen";
      gm.M_PawnEndPosition(c.promotion);
    }
    EXPECT_EQ(MoveCommit::Log(), Log{c.logged});
    ExpectTheLogReplaysToTheBoard(gm, start);
  }
}

// Black's promotion, chosen for the computer, is one move with its letter.
TEST_F(MoveLogTest, BlacksPromotionIsLoggedWithItsLetter) {
  auto& gm = OpenPlayedMatch();
  SetUp(gm, {{WK, 0, 1}, {WR, 4, 4}, {BK, 7, 7}, {BP, 3, 1}});
  const rules::Position start = PositionNow(gm);
  // White has the first turn, so it makes a quiet rook move before black can promote. That is why
  // the log holds two entries.
  PlayWhite(gm, 4, 4, 4, 5);
  PlayBlack(gm, 3, 1, 3, 0);
  gm.M_PawnEndPosition(BR);
  EXPECT_EQ(MoveCommit::Log(), (Log{"e5e6", "d2d1r"}));
  ExpectTheLogReplaysToTheBoard(gm, start);
}

// A new match starts a new log.
TEST_F(MoveLogTest, ANewMatchStartsWithAnEmptyLog) {
  auto& gm = OpenPlayedMatch();
  PlayWhite(gm, 2, 2, 2, 3);
  ASSERT_EQ(MoveCommit::Log().size(), 1u);
  // The log is read without going through a manager object, so this checks that nothing of the
  // first match's move shows in the second.
  FreshWorld();
  OpenPlayedMatch();
  EXPECT_TRUE(MoveCommit::Log().empty());
}

// Every subscriber hears each move once, after its check test.
TEST_F(MoveLogTest, SubscribersHearEachCommittedMoveOnceWithWhatItDid) {
  auto& gm = OpenPlayedMatch();
  // Once the rook has taken the knight on (3, 7), the squares from (4, 7) to (6, 7) are empty up
  // to the king on (7, 7), so one move is both a capture and a check.
  SetUp(gm, {{WK, 0, 0}, {WR, 3, 0}, {BK, 7, 7}, {BN, 3, 7}, {BP, 5, 3}});
  std::vector<CommittedMove> heard;
  // Copies are collected, so the moves can be counted and read after the play is over.
  gm.commit.Subscribe([&](const CommittedMove& move) { heard.push_back(move); });
  PlayWhite(gm, 3, 0, 3, 7);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].text, "d1d8");
  EXPECT_EQ(heard[0].side, PieceType::White);
  EXPECT_EQ(heard[0].source, MoveSource::Player);
  EXPECT_TRUE(heard[0].killed);
  EXPECT_TRUE(heard[0].check);
  ASSERT_EQ(heard[0].taken.size(), 1u);
  EXPECT_EQ(heard[0].taken[0]->m_CharacterType, CharacterType::Knight);
}

}  // namespace
