/*
 * Checks that match state belongs to whichever context is current, so that two matches in one
 * process do not mix and a reset leaves nothing behind. Each World owns a context, a preference
 * store and an engine, and makes its context current through a CurrentMatchContext guard while it
 * is built, moved in or torn down. Test code that reads the static accessors needs such a guard
 * too, or it sees the process's own context.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "frontend/PlayerManager.h"
#include "match/GamePlayManager.h"
#include "match/MatchContext.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "rules/ChessPiece.h"
#include "scenes/Scenes.h"
#include "support/TempDir.h"

namespace {

// One run of the match scene with a context and a store of its own.
struct World {
  explicit World(const std::filesystem::path& dir) {
    CurrentMatchContext current(context);
    auto opened = engine::PrefStore::Open(dir / engine::PrefStore::kFileName);
    // EXPECT and not ASSERT: a fatal GoogleTest assertion returns from the function, which a
    // constructor does not allow.
    EXPECT_TRUE(opened) << opened.error;
    prefs = std::move(opened.store);
    engine = std::make_unique<engine::Engine>();
    engine->SetPrefs(prefs.get());
    RegisterScenes(*engine);
    ProjectManager::CurrentGameState() = GameState::Play;
    EXPECT_TRUE(engine->LoadScene(kGameScene));
    engine->Tick(0);
    engine->Tick(0);
    match = GamePlayManager::instance();
    EXPECT_NE(match, nullptr);
    // Black's moves come from Play() alone, so the computer must not answer in between and change
    // the turn.
    match->computerPlaysBlack = false;
  }
  ~World() {
    // Static state touched while the scene is torn down is then this world's and not another's.
    CurrentMatchContext current(context);
    engine.reset();
  }
  // A legal move of the side to move, through the match's own move routine.
  void Play(int fromX, int fromY, int toX, int toY) {
    CurrentMatchContext current(context);
    ChessPiece* piece = match->board.m_Piece[fromX][fromY];
    ASSERT_NE(piece, nullptr);
    // No tap has selected the piece, so the selection and its offered squares are filled in by
    // hand before the move.
    match->board.m_SelectedPiece = piece;
    match->board.allowedMoves = match->legality.LegalSquares(*piece);
    ASSERT_TRUE(match->board.allowedMoves(toX, toY));
    match->MoveChessman(toX, toY, fromX, fromY);
    engine->Tick(1.0 / 60);
  }

  // The order of these members matters: the last is destroyed first, so the context and the store
  // outlive the engine, which was given a plain pointer to the store.
  MatchContext context;
  std::unique_ptr<engine::PrefStore> prefs;
  std::unique_ptr<engine::Engine> engine;
  GamePlayManager* match = nullptr;
};

TEST(TwoMatchesTest, TwoMatchesInOneProcessKeepTheirOwnState) {
  // Clears what earlier tests may have left in the process's own context, which is checked further
  // down.
  MatchContext::Current() = {};
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "a");
  std::filesystem::create_directories(dir.path() / "b");
  World a(dir.path() / "a");
  World b(dir.path() / "b");
  ASSERT_NE(a.match, b.match);

  a.Play(2, 2, 2, 3);  // white's pawn in a, and nothing in b
  b.Play(2, 2, 2, 3);
  b.Play(5, 5, 5, 4);  // black answers in b only
  {
    CurrentMatchContext current(a.context);
    EXPECT_EQ(GamePlayManager::instance(), a.match);
    EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
    EXPECT_NE(a.match->board.m_Piece[5][5], nullptr);
  }
  {
    CurrentMatchContext current(b.context);
    EXPECT_EQ(GamePlayManager::instance(), b.match);
    EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
    EXPECT_EQ(b.match->board.m_Piece[5][5], nullptr);
  }
  // The process's own context saw neither match.
  EXPECT_EQ(GamePlayManager::instance(), nullptr);
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);

  a.Play(5, 5, 5, 4);
  // Declared after both worlds, so the guard is undone before either of them is destroyed.
  CurrentMatchContext current(a.context);
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
  ASSERT_NE(a.match->board.m_Piece[5][4], nullptr);
  // Both boards have now had the same two moves, so only the piece's address can show that they
  // share nothing.
  EXPECT_NE(a.match->board.m_Piece[5][4], b.match->board.m_Piece[5][4]);
}

// A fresh match starts from what the program starts with, whatever the last
// one left behind: one assignment puts back every field.
TEST(TwoMatchesTest, ResettingTheContextPutsBackEveryField) {
  MatchContext context;
  CurrentMatchContext current(context);
  TurnManager::CurrentTurn() = PieceType::Black;
  TurnManager::myTurnIndex() = 2;
  TurnManager::timerStarted() = true;
  ProjectManager::CurrentGameState() = GameState::Play;
  GamePlayManager::m_InCheck() = true;
  PlayerManager::m_OppositePlayerName() = "Bob";
  PlayerManager::m_WinnerName() = "Bob";
  PlayerManager::currency() = 40;

  // Current() is the local context here, so the reset leaves the process's own context alone.
  MatchContext::Current() = {};

  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
  EXPECT_EQ(TurnManager::myTurnIndex(), 1);
  EXPECT_FALSE(TurnManager::timerStarted());
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
  EXPECT_FALSE(GamePlayManager::m_InCheck());
  EXPECT_EQ(PlayerManager::m_MyPlayerName(), "Guest");
  EXPECT_EQ(PlayerManager::m_OppositePlayerName(), "Opponent");
  EXPECT_EQ(PlayerManager::m_WinnerName(), "");
  EXPECT_EQ(PlayerManager::currency(), 0);
}

}  // namespace
