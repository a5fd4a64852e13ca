#include <algorithm>
#include <vector>

#include "MatchPlayFixture.h"
#include "rules/Knight.h"
#include "rules/Pawn.h"
#include "rules/Queen.h"
#include "rules/Rook.h"

namespace {

using PromotionTest = MatchPlayFixture;
using Record = MoveRecord;

bool Active(const GamePlayManager& gm, const ChessPiece* piece) {
  return std::ranges::count(gm.board.m_ActivePieces, piece) == 1;
}

TEST_F(PromotionTest, AWhitePawnOnTheLastRowWaitsForTheChoiceThenBecomesIt) {
  auto& gm = OpenPlayedMatch();
  SetUp(gm, {{WK, 0, 0}, {WP, 5, 6}, {BK, 7, 3}, {BP, 3, 3}});
  auto* pawn = gm.board.m_Piece[5][6];
  const engine::Vector3 pawnPlace = GamePlayManager::GetTileCenter(5, 6);
  PlayWhite(gm, 5, 6, 5, 7);

  // Pending: the panel is up, the pawn selected, off the grid but still in play.
  EXPECT_TRUE(gm.m_WhiteChessManPiecesPanel->activeSelf());
  EXPECT_FALSE(gm.m_BlackChessManPiecesPanel->activeSelf());
  EXPECT_TRUE(gm.m_DontRayCast);
  EXPECT_EQ(gm.AllMoves, (std::vector<Record>{{5, 6, 5, 7}}));
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
  EXPECT_EQ(gm.board.m_SelectedPiece, pawn);
  EXPECT_EQ(gm.board.m_Piece[5][6], nullptr);
  EXPECT_EQ(gm.board.m_Piece[5][7], nullptr);
  EXPECT_TRUE(Active(gm, pawn));
  EXPECT_EQ(pawn->currentX, 5);
  EXPECT_EQ(pawn->currentY, 6);
  EXPECT_TRUE(engine::Approximately(TargetOf(pawn), pawnPlace)) << "it stays where it was";
  EXPECT_TRUE(MarkersHidden());
  const engine::Quaternion rotation = gm.PawnRotationAngle;
  EXPECT_TRUE(gm.MovedPawn);

  // White's clock runs on while the choice is pending.
  const double clock = gm.playerRemainingTime;
  Wait(1);
  EXPECT_NEAR(gm.playerRemainingTime, clock - 1000, 1e-6);
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);

  // Touching the board meanwhile (clear of the panel) changes nothing.
  TouchSquare(1, 0);
  TouchSquare(0, 0);
  EXPECT_EQ(gm.board.m_SelectedPiece, pawn);
  EXPECT_TRUE(gm.m_WhiteChessManPiecesPanel->activeSelf());
  EXPECT_EQ(gm.AllMoves, (std::vector<Record>{{5, 6, 5, 7}}));
  EXPECT_LT(engine::Angle(gm.PawnRotationAngle, rotation), 1e-3f);

  EXPECT_TRUE(ButtonIn(gm.m_WhiteChessManPiecesPanel, "PromoteWhiteQueen").Click());

  ChessPiece* queen = gm.board.m_Piece[5][7];
  ASSERT_NE(dynamic_cast<Queen*>(queen), nullptr);
  EXPECT_EQ(queen->m_PieceType, PieceType::White);
  EXPECT_EQ(gm.board.m_ActivePieces.back(), queen);
  EXPECT_TRUE(engine::Approximately(PieceHost::Of(queen)->transform().position(),
                                    GamePlayManager::GetTileCenter(5, 7)));
  EXPECT_FALSE(Active(gm, pawn));
  EXPECT_EQ(gm.m_InactiveWhite, std::vector{&PieceHost::Of(pawn)->gameObject()});
  EXPECT_TRUE(engine::Approximately(TargetOf(pawn), {-2, -0.3f, 7.5f}));
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
  EXPECT_TRUE(gm.m_PlayerTurnIndicator[1]->activeSelf());
  EXPECT_FALSE(gm.m_WhiteChessManPiecesPanel->activeSelf());
  EXPECT_FALSE(gm.m_DontRayCast);
  EXPECT_EQ(gm.board.m_SelectedPiece, nullptr);
  EXPECT_EQ(Heard(gm), gm.promotionSound);
  EXPECT_FALSE(gm.RPC_check);
  EXPECT_FALSE(gm.m_CheckAlert->activeSelf());
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Play);

  // Play goes on, and the queen answers touches.
  PlayBlack(gm, 7, 3, 7, 2);
  TouchSquare(5, 7);
  EXPECT_EQ(gm.board.m_SelectedPiece, queen);
  EXPECT_TRUE(gm.board.allowedMoves(5, 0));
}

TEST_F(PromotionTest, APawnThatCapturesOntoTheLastLineTakesItsVictimOnlyWithTheChoice) {
  auto& gm = OpenPlayedMatch();
  SetUp(gm, {{WK, 0, 0}, {WP, 6, 2}, {BN, 7, 3}, {BK, 5, 7}, {BP, 3, 5}});
  auto* pawn = gm.board.m_Piece[6][2];
  ChessPiece* knight = gm.board.m_Piece[7][3];
  PlayWhite(gm, 6, 2, 7, 3);

  EXPECT_TRUE(gm.m_WhiteChessManPiecesPanel->activeSelf());
  EXPECT_EQ(gm.board.m_Piece[7][3], knight) << "the victim waits on its square";
  EXPECT_FALSE(Active(gm, knight));
  EXPECT_TRUE(gm.m_InactiveBlack.empty());
  EXPECT_TRUE(engine::Approximately(TargetOf(knight), GamePlayManager::GetTileCenter(7, 3)));
  EXPECT_EQ(gm.board.m_Piece[6][2], nullptr);
  EXPECT_FALSE(dynamic_cast<Pawn*>(pawn)->DirectionConfirmed) << "a capture fixes no axis";

  EXPECT_TRUE(ButtonIn(gm.m_WhiteChessManPiecesPanel, "PromoteWhiteKnight").Click());

  ChessPiece* promoted = gm.board.m_Piece[7][3];
  ASSERT_NE(dynamic_cast<Knight*>(promoted), nullptr);
  EXPECT_EQ(promoted->m_PieceType, PieceType::White);
  EXPECT_EQ(gm.m_InactiveBlack, std::vector{&PieceHost::Of(knight)->gameObject()});
  EXPECT_TRUE(engine::Approximately(TargetOf(knight), {10, -0.3f, 7.5f}));
  EXPECT_EQ(gm.m_InactiveWhite, std::vector{&PieceHost::Of(pawn)->gameObject()});
  EXPECT_TRUE(engine::Approximately(TargetOf(pawn), {-2, -0.3f, 7.5f}));
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
  EXPECT_FALSE(gm.RPC_draw);
  Wait(8);
  EXPECT_TRUE(
      engine::Approximately(PieceHost::Of(knight)->transform().position(), {10, -0.3f, 7.5f}));
  EXPECT_TRUE(
      engine::Approximately(PieceHost::Of(pawn)->transform().position(), {-2, -0.3f, 7.5f}));
}

TEST_F(PromotionTest, APromotionThatChecksShowsTheAlertAndOneThatMatesEndsTheMatch) {
  struct Case {
    const char* name;
    bool rookOnRow6;  // shuts the king in once the pawn has left row 6
  };
  for (const Case& c : {Case{"check", false}, Case{"mate", true}}) {
    SCOPED_TRACE(c.name);
    FreshWorld();
    auto& gm = OpenPlayedMatch();
    if (c.rookOnRow6) {
      SetUp(gm, {{WK, 0, 0}, {WR, 0, 6}, {WP, 5, 6}, {BK, 7, 7}, {BP, 3, 3}});
    } else {
      SetUp(gm, {{WK, 0, 0}, {WP, 5, 6}, {BK, 7, 7}, {BP, 3, 3}});
    }
    PlayWhite(gm, 5, 6, 5, 7);
    ASSERT_TRUE(ButtonIn(gm.m_WhiteChessManPiecesPanel, "PromoteWhiteQueen").Click());

    const bool mate = c.rookOnRow6;
    EXPECT_TRUE(gm.RPC_check);
    EXPECT_TRUE(GamePlayManager::m_InCheck());
    EXPECT_EQ(gm.RPC_checkMate, mate);
    EXPECT_EQ(gm.m_CheckMateAlert->activeSelf(), mate);
    EXPECT_EQ(gm.m_CheckAlert->activeSelf(), !mate);
    EXPECT_EQ(Heard(gm), mate ? gm.checkMateSound : gm.promotionSound);
    EXPECT_EQ(ProjectManager::CurrentGameState(), mate ? GameState::Over : GameState::Play);
    EXPECT_EQ(NewestResult(), mate ? "Win" : "lose");
    Wait(1.9);
    EXPECT_FALSE(gm.m_GameWinnerPanel->activeSelf());
    Wait(0.2);
    EXPECT_EQ(gm.m_GameWinnerPanel->activeSelf(), mate);
    EXPECT_EQ(prefs->GetInt("totalwins"), mate ? 1 : 0);
    if (!mate) {
      PlayBlack(gm, 7, 7, 7, 6);
      EXPECT_FALSE(gm.m_CheckAlert->activeSelf());
      EXPECT_FALSE(GamePlayManager::m_InCheck());
    }
  }
}

TEST_F(PromotionTest, BlacksPanelOfflineLeavesTheChoiceToTheComputer) {
  auto& gm = OpenPlayedMatch();
  SetUp(gm, {{WK, 0, 1}, {WR, 4, 4}, {BK, 7, 7}, {BP, 3, 1}});
  auto* pawn = gm.board.m_Piece[3][1];
  PlayWhite(gm, 4, 4, 4, 5);
  PlayBlack(gm, 3, 1, 3, 0);

  EXPECT_TRUE(gm.m_BlackChessManPiecesPanel->activeSelf());
  EXPECT_FALSE(gm.m_WhiteChessManPiecesPanel->activeSelf());
  EXPECT_TRUE(gm.m_DontRayCast);
  for (const char* choice :
       {"PromoteBlackQueen", "PromoteBlackRook", "PromoteBlackBishop", "PromoteBlackKnight"}) {
    auto& button = ButtonIn(gm.m_BlackChessManPiecesPanel, choice);
    EXPECT_FALSE(button.interactable) << choice << ": offline the computer chooses";
    EXPECT_FALSE(button.Click());
  }
  EXPECT_TRUE(gm.m_BlackChessManPiecesPanel->activeSelf());

  // The player's touches while the computer chooses must not spoil the choice.
  TouchSquare(4, 5);
  TouchSquare(2, 2);
  EXPECT_EQ(gm.board.m_SelectedPiece, pawn);
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::Black);

  gm.M_PawnEndPosition(BR);
  ChessPiece* rook = gm.board.m_Piece[3][0];
  ASSERT_NE(dynamic_cast<Rook*>(rook), nullptr);
  EXPECT_EQ(rook->m_PieceType, PieceType::Black);
  EXPECT_EQ(gm.m_InactiveBlack, std::vector{&PieceHost::Of(pawn)->gameObject()});
  EXPECT_TRUE(engine::Approximately(TargetOf(pawn), {10, -0.3f, 7.5f}));
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
  EXPECT_FALSE(gm.m_BlackChessManPiecesPanel->activeSelf());
  EXPECT_FALSE(gm.m_DontRayCast);
  EXPECT_EQ(Heard(gm), gm.promotionSound);
  EXPECT_FALSE(gm.m_CheckAlert->activeSelf());
}

}  // namespace
