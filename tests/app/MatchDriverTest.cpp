#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "DriverFixture.h"
#include "app/cli/MatchSnapshot.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PrefStore.h"
#include "frontend/PlayerManager.h"
#include "match/PieceHost.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"

namespace {

using MatchDriverTest = DriverFixture;

TEST_F(MatchDriverTest, AtTheStartOnlySixWhitePawnsCanMove) {
  // Every white piece but the pawns is boxed in by its own pawns; so are the
  // pawns on b3 and c2. The others step one or two squares up or right, where
  // those are empty, and d4 may take the black pawn on e5.
  const std::vector<std::string> expected = {
      "a5a6", "a5a7", "a5b5", "a5c5",          // a5: up two, right two
      "b4b5", "b4b6", "b4c4",                  // b4: d4 stops the second step right
      "c3c4", "c3c5", "c3d3", "c3e3",          // c3
      "d2d3", "d2e2", "d2f2",                  // d2: d4 stops the second step up
      "d4d5", "d4d6", "d4e4", "d4e5", "d4f4",  // d4: e5 is a capture
      "e1e2", "e1e3", "e1f1", "e1g1",          // e1
  };
  EXPECT_EQ(MoveTexts(), expected);
  EXPECT_EQ(driver->Ending(), MatchEnding::None);
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
}

TEST_F(MatchDriverTest, BlackIsPlayedFromOutsideAndTheStoreIsATemporaryOne) {
  const std::filesystem::path store = driver->engine().prefs().File();
  EXPECT_EQ(store.parent_path().parent_path(), std::filesystem::temp_directory_path());
  EXPECT_TRUE(std::filesystem::exists(store));

  PlayLine({"d4e5"});
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
  for (int second = 0; second < 10; ++second) {
    driver->engine().Tick(1);  // a computer opponent would have moved by now
  }
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
  EXPECT_NE(At("e5"), nullptr);
  EXPECT_EQ(At("e5")->m_PieceType, PieceType::White);

  driver.reset();
  EXPECT_FALSE(std::filesystem::exists(store.parent_path()));
}

TEST_F(MatchDriverTest, CastlingTakesTheRookAlong) {
  PlayLine(kCastlingReady);
  const std::vector<std::string> moves = MoveTexts();
  EXPECT_NE(std::ranges::find(moves, "a1a3"), moves.end());
  ChessPiece* king = At("a1");
  ChessPiece* rook = At("a4");
  PlayLine({"a1a3"});
  EXPECT_EQ(At("a3"), king);
  EXPECT_EQ(At("a2"), rook);
  EXPECT_EQ(At("a1"), nullptr);
  EXPECT_EQ(At("a4"), nullptr);
  using R = MoveRecord;
  EXPECT_EQ(driver->match().AllMoves, (std::vector<R>{{0, 0, 0, 2}, {0, 3, 0, 1}}));

  // Black castles the same way in its own corner.
  PlayLine({"h8h6"});
  EXPECT_EQ(At("h6")->m_CharacterType, CharacterType::King);
  EXPECT_EQ(At("h7")->m_CharacterType, CharacterType::Rook);
  EXPECT_EQ(At("h5"), nullptr);
  // The king has moved: castling is gone for good, the rook's own flag untouched.
  const std::vector<std::string> after = MoveTexts();
  EXPECT_NE(std::ranges::find(after, "a3a4"), after.end());
  EXPECT_NE(std::ranges::find(after, "a2a1"), after.end());
}

TEST_F(MatchDriverTest, APromotionPutsTheChosenPieceOnTheSquare) {
  struct Case {
    std::vector<std::string> line;
    const char* square;
    PieceType colour;
    CharacterType kind;
  };
  const Case cases[] = {
      {{"a5a7", "h4h3", "a7a8q"}, "a8", PieceType::White, CharacterType::Queen},
      {{"a5a7", "h4h3", "a7a8r"}, "a8", PieceType::White, CharacterType::Rook},
      {{"a5a7", "h4h3", "a7a8b"}, "a8", PieceType::White, CharacterType::Bishop},
      {{"a5a7", "h4h3", "a7a8n"}, "a8", PieceType::White, CharacterType::Knight},
      {{"a5a6", "h4h2", "a6a7", "h2h1n"}, "h1", PieceType::Black, CharacterType::Knight},
      {{"a5a6", "h4h2", "a6a7", "h2h1q"}, "h1", PieceType::Black, CharacterType::Queen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.back());
    SetUp();
    std::vector<std::string> before(c.line.begin(), c.line.end() - 1);
    PlayLine(before);
    const BoardMove last = Move(c.line.back());
    ChessPiece* pawn = At(FormatSquare(last.from));
    PlayLine({c.line.back()});

    ChessPiece* promoted = At(c.square);
    ASSERT_NE(promoted, nullptr);
    EXPECT_EQ(promoted->m_PieceType, c.colour);
    EXPECT_EQ(promoted->m_CharacterType, c.kind);
    const GamePlayManager& gm = driver->match();
    EXPECT_EQ(gm.board.m_ActivePieces.back(), promoted);
    EXPECT_EQ(std::ranges::count(gm.board.m_ActivePieces, pawn), 0);
    const auto& captured = c.colour == PieceType::White ? gm.m_InactiveWhite : gm.m_InactiveBlack;
    ASSERT_FALSE(captured.empty());
    EXPECT_EQ(captured.back(), &PieceHost::Of(pawn)->gameObject());
    EXPECT_EQ(TurnManager::CurrentTurn(), Opposite(c.colour));
    EXPECT_FALSE(gm.m_DontRayCast);
    EXPECT_EQ(gm.board.m_SelectedPiece, nullptr);
  }
}

TEST_F(MatchDriverTest, AnIllegalMoveIsNamedAndChangesNothing) {
  struct Case {
    std::vector<std::string> line;
    const char* move;
    const char* error;
  };
  const Case cases[] = {
      {{}, "d4d7", "illegal move 'd4d7': d7 is not a legal square for the piece on d4"},
      {{}, "a1a2", "illegal move 'a1a2': a2 is not a legal square for the piece on a1"},
      {{}, "e5e4", "illegal move 'e5e4': the piece on e5 is black's and it is white's turn"},
      {{}, "c4c5", "illegal move 'c4c5': no piece stands on c4"},
      {{"a5a7", "h4h3"},
       "a7a8",
       "illegal move 'a7a8': a pawn reaching its last line needs q, r, b or n"},
      {{}, "d4d5q", "illegal move 'd4d5q': only a pawn reaching its last line promotes"},
      {kMateLine, "h8g7", "illegal move 'h8g7': the match has ended (no-move)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.move);
    SetUp();
    PlayLine(c.line);
    const std::string before = MatchSnapshot::Dump(driver->match());
    EXPECT_EQ(driver->Play(Move(c.move)), c.error);
    EXPECT_EQ(MatchSnapshot::Dump(driver->match()), before);
  }
}

TEST_F(MatchDriverTest, ALineEndsWhenTheSideToMoveHasNoMoveOrABareKing) {
  PlayLine(kMateLine);
  EXPECT_EQ(driver->Ending(), MatchEnding::NoMove);
  EXPECT_TRUE(driver->SortedLegalMoves().empty());
  // The match's own ending: the white player wins offline, the match is over.
  EXPECT_TRUE(driver->match().RPC_checkMate);
  EXPECT_TRUE(driver->match().RPC_check);
  EXPECT_EQ(PlayerManager::m_WinnerName(), PlayerManager::m_MyPlayerName());
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);

  SetUp();
  PlayLine(kDrawLine);
  EXPECT_EQ(driver->Ending(), MatchEnding::Draw);
  EXPECT_TRUE(driver->SortedLegalMoves().empty());
  int blackLeft = 0;
  for (const ChessPiece* piece : driver->match().board.m_ActivePieces) {
    blackLeft += piece->m_PieceType == PieceType::Black;
  }
  EXPECT_EQ(blackLeft, 1);
}

}  // namespace
