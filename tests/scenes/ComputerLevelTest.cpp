// Offline matches against a searching level: the move comes from the worker
// thread at the frame hook, through the match's own move code.
#include <gtest/gtest.h>

#include "ComputerTestFixture.h"
#include "engine/PrefStore.h"
#include "match/computer/ComputerLevel.h"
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

TEST_F(ComputerLevelTest, AnUnreadableChoiceIsClassic) {
  for (const char* stored : {"", "11", "0", "level 3", "classic"}) {
    prefs->SetString(kOpponentPrefKey, stored);
    EXPECT_TRUE(StoredOpponent(*prefs).classic()) << stored;
  }
  prefs->SetString(kOpponentPrefKey, "10");
  EXPECT_EQ(StoredOpponent(*prefs).level, 10);
}

}  // namespace
