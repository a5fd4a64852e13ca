// Offline matches against a searching level: the move comes from the worker
// thread at the frame hook, through the match's own move code.
#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "ComputerTestFixture.h"
#include "engine/PrefStore.h"
#include "match/BoardHighlights.h"
#include "match/computer/ComputerLevel.h"
#include "match/computer/HintGiver.h"
#include "match/computer/LevelPlayer.h"

namespace {

using namespace computertest;

class ComputerLevelTest : public ComputerFixture {
 protected:
  void Choose(const char* level) {
    prefs->SetString(kOpponentPrefKey, level);
    engine->SetVirtualTime(true);
  }
  // White's d4-d6 in a fresh match, then black's reply: its records.
  MoveRecord ReplyToTheFirstMove(std::uint64_t seed) {
    FreshContext();
    FreshWorld();
    Choose("4");
    ProjectManager::CurrentGameState() = GameState::Play;
    GamePlayManager& gm = OpenMatch();
    engine->random().Seed(seed);
    TouchSquare(3, 3);
    TouchSquare(3, 5);
    EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
    const int frames = FramesUntilWhiteToMove();
    EXPECT_GE(frames * kFrame, LevelPlayer::kLeastThinking);
    return gm.AllMoves.empty() ? MoveRecord{} : gm.AllMoves.front();
  }
};

TEST_F(ComputerLevelTest, OnASteppedClockTheReplyRepeatsExactly) {
  const MoveRecord a = ReplyToTheFirstMove(9);
  const MoveRecord b = ReplyToTheFirstMove(9);
  EXPECT_EQ(a, b);
  // A black piece made it.
  EXPECT_GE(a[0] + a[1], 7);
}

TEST_F(ComputerLevelTest, TheLevelPromotesToThePieceItSearchedAndShowsItThinks) {
  Choose("5");
  // A black pawn one step from its last row; kings far apart.
  GamePlayManager& gm = BlackToMove({{WK, 0, 7}, {BK, 7, 7}, {WP, 0, 6}, {BP, 3, 1}});
  gm.ComputerThinkingTime();
  Frame();
  ASSERT_NE(gm.ThinkingText, nullptr);
  EXPECT_TRUE(gm.ThinkingText->activeSelf());
  ASSERT_GT(FramesUntilWhiteToMove(), 0);
  const ChessPiece* promoted = At(gm, 3, 0);
  ASSERT_NE(promoted, nullptr);
  EXPECT_EQ(promoted->m_PieceType, PieceType::Black);
  EXPECT_EQ(promoted->m_CharacterType, CharacterType::Queen);
  EXPECT_FALSE(gm.ThinkingText->activeSelf());
}

// Where the hint's markers stand: the piece's, and the shown target squares.
struct Marked {
  std::optional<std::pair<int, int>> piece;
  std::vector<std::pair<int, int>> targets;
};
Marked Markers() {
  Marked m;
  const BoardHighlights* h = BoardHighlights::instance();
  if (auto* piece = h->m_SelectedMarker.get()) {
    const auto p = piece->transform().position();
    m.piece = {static_cast<int>(p.x), static_cast<int>(p.z)};
  }
  for (const engine::GameObject* g : h->highlights) {
    if (g->activeSelf()) {
      const auto p = g->transform().position();
      m.targets.push_back({static_cast<int>(p.x), static_cast<int>(p.z)});
    }
  }
  return m;
}

TEST_F(ComputerLevelTest, AHintLightsThePieceThenItsSquareAndAMoveForgetsIt) {
  engine->SetVirtualTime(true);
  GamePlayManager& gm = OpenMatch();
  engine->Tick(0);
  auto* hints = gm.gameObject().GetComponent<HintGiver>();
  ASSERT_NE(hints, nullptr);
  Frame();
  EXPECT_TRUE(hints->button->activeSelf());
  hints->Press();
  Frame();
  const Marked first = Markers();
  ASSERT_TRUE(first.piece);
  EXPECT_TRUE(first.targets.empty());
  const ChessPiece* piece = At(gm, first.piece->first, first.piece->second);
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->m_PieceType, PieceType::White);

  hints->Press();
  Frame();
  const Marked second = Markers();
  EXPECT_EQ(second.piece, first.piece);
  ASSERT_EQ(second.targets.size(), 1u);
  // The hinted move is one the match lets that piece make.
  gm.board.m_SelectedPiece = gm.board.m_Piece[first.piece->first][first.piece->second];
  EXPECT_TRUE(gm.legality.LegalSquares(*gm.board.m_SelectedPiece)(second.targets[0].first,
                                                                  second.targets[0].second));
  gm.board.m_SelectedPiece = nullptr;

  // Playing it: black's turn, no hint to give or show.
  TouchSquare(first.piece->first, first.piece->second);
  TouchSquare(second.targets[0].first, second.targets[0].second);
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
  Frame();
  EXPECT_FALSE(hints->button->activeSelf());
}

TEST_F(ComputerLevelTest, AnUnreadableChoiceIsClassic) {
  for (const char* stored : {"", "11", "0", "level 3", "classic"}) {
    prefs->SetString(kOpponentPrefKey, stored);
    EXPECT_TRUE(StoredOpponent(*prefs).classic()) << stored;
  }
  prefs->SetString(kOpponentPrefKey, "10");
  EXPECT_EQ(StoredOpponent(*prefs).level, 10);
}

}  // namespace
