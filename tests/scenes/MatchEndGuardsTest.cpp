// What the match refuses: moves after its end, presses that are not on the
// board, promotions that are no promotion, and a check that outlives its answer.
#include "MatchPlayFixture.h"
#include "engine/PrefStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTree.h"
#include "match/ProjectManager.h"

namespace {

using MatchEndGuardsTest = MatchPlayFixture;

TEST_F(MatchEndGuardsTest, AfterATimeOutTheBoardTakesNoMove) {
  auto& gm = OpenPlayedMatch();
  // White's clock runs out while a mate in one is on the board.
  SetUp(gm, {{WK, 0, 0}, {WR, 1, 6}, {WR, 0, 5}, {BK, 7, 7}});
  gm.playerRemainingTime = 0;
  engine->Tick(0.05);
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
  EXPECT_EQ(PlayerManager::m_WinnerName(), "AI");
  TouchSquare(0, 5);
  TouchSquare(0, 7);
  EXPECT_NE(gm.board.m_Piece[0][5], nullptr) << "the rook did not move";
  EXPECT_FALSE(gm.RPC_checkMate);
  Wait(3);
  EXPECT_EQ(PlayerManager::m_WinnerName(), "AI");
  EXPECT_TRUE(gm.m_GameoverPanel->activeSelf());
  EXPECT_FALSE(gm.m_GameWinnerPanel->activeSelf());
  EXPECT_EQ(prefs->GetInt("totalwins"), 0);
}

TEST_F(MatchEndGuardsTest, AChoiceStillWaitingWhenTheClockRunsOutIsWithdrawn) {
  auto& gm = OpenPlayedMatch();
  SetUp(gm, {{WK, 0, 0}, {WP, 5, 6}, {BK, 7, 0}});
  PlayWhite(gm, 5, 6, 5, 7);
  ASSERT_TRUE(gm.m_WhiteChessManPiecesPanel->activeSelf());
  gm.playerRemainingTime = 0;
  engine->Tick(0.05);
  EXPECT_FALSE(gm.m_WhiteChessManPiecesPanel->activeSelf());
  gm.M_PawnEndPosition(WQ);
  EXPECT_EQ(gm.board.m_Piece[5][7], nullptr) << "no queen appears after the end";
}

TEST_F(MatchEndGuardsTest, APromotionMustBringAPieceOfTheMoversColourOtherThanTheKing) {
  auto& gm = OpenPlayedMatch();
  SetUp(gm, {{WK, 0, 0}, {WP, 5, 6}, {BK, 7, 0}});
  PlayWhite(gm, 5, 6, 5, 7);
  for (int refused : {int{WK}, int{BQ}, int{BK}, 13, -1, 14, 99}) {
    gm.M_PawnEndPosition(refused);
    EXPECT_EQ(gm.board.m_Piece[5][7], nullptr) << refused;
    EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White) << refused;
  }
  gm.M_PawnEndPosition(12);  // the second bishop model is a fair choice
  ASSERT_NE(gm.board.m_Piece[5][7], nullptr);
  EXPECT_EQ(gm.board.m_Piece[5][7]->m_CharacterType, CharacterType::Bishop);
  EXPECT_EQ(gm.board.m_ActivePieces.size(), 3u);
}

TEST_F(MatchEndGuardsTest, APromotionThatAnswersCheckClearsIt) {
  auto& gm = OpenPlayedMatch();
  SetUp(gm, {{WK, 0, 0}, {WP, 6, 1}, {WR, 0, 6}, {BK, 7, 7}, {BR, 7, 3}});
  PlayWhite(gm, 0, 6, 1, 6);
  PlayBlack(gm, 7, 3, 7, 0);  // check along the bottom row
  ASSERT_TRUE(GamePlayManager::m_InCheck());
  ASSERT_TRUE(gm.m_CheckAlert->activeSelf());
  PlayWhite(gm, 6, 1, 7, 0);  // the pawn takes the rook and promotes
  ButtonIn(gm.m_WhiteChessManPiecesPanel, "PromoteWhiteKnight").Click();
  EXPECT_FALSE(GamePlayManager::m_InCheck());
  EXPECT_FALSE(gm.m_CheckAlert->activeSelf());
}

TEST_F(MatchEndGuardsTest, APressOnAControlIsNoTouchOnTheBoard) {
  auto& gm = OpenPlayedMatch();
  // The park shows the board toggle over the board's corner of the screen.
  engine::GameObject* toggle = gm.m_ChessBoardToggle;
  toggle->SetActive(true);
  const engine::Vector2 onToggle = toggle->GetComponent<engine::Image>()->screenRect().center();
  ASSERT_NE(engine::SelectableAt(*engine, onToggle), nullptr);
  TouchScreen(onToggle);
  EXPECT_EQ(gm.selectionX, -1);
  EXPECT_EQ(gm.board.m_SelectedPiece, nullptr);
}

}  // namespace
