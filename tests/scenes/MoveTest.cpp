#include <array>
#include <memory>
#include <string>
#include <vector>

#include "MatchPlayFixture.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "rules/King.h"
#include "rules/Pawn.h"
#include "rules/Rook.h"

namespace {

using engine::Vector3;
using MoveTest = MatchPlayFixture;
using Record = MoveRecord;
using ClipOf = std::shared_ptr<engine::AudioClip> GamePlayManager::*;

TEST_F(MoveTest, MovesCapturesAndChecksPlayTheirSounds) {
  struct Case {
    const char* name;
    int knightX, knightY;  // a black knight, in reach or not
    int toX, toY;          // where the white rook goes from (3, 0)
    bool captures, checks;
    ClipOf sound;
  };
  const Case cases[] = {
      {"plain move", 3, 5, 3, 2, false, false, &GamePlayManager::pieceMove},
      {"capture", 3, 5, 3, 5, true, false, &GamePlayManager::pieceKill},
      {"capture with check", 3, 7, 3, 7, true, true, &GamePlayManager::checkSound},
      {"check", 3, 5, 7, 0, false, true, &GamePlayManager::checkSound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshWorld();
    auto& gm = OpenPlayedMatch();
    SetUp(gm, {{WK, 0, 0}, {WR, 3, 0}, {BK, 7, 7}, {BN, c.knightX, c.knightY}, {BP, 5, 3}});
    ChessPiece* rook = gm.board.m_Piece[3][0];
    ChessPiece* knight = gm.board.m_Piece[c.knightX][c.knightY];
    const int vibrations = engine->vibrations();

    PlayWhite(gm, 3, 0, c.toX, c.toY);

    EXPECT_EQ(Heard(gm), gm.*c.sound);
    EXPECT_TRUE(gm.gameSounds->isPlaying());
    EXPECT_EQ(gm.board.m_Piece[c.toX][c.toY], rook);
    EXPECT_EQ(gm.board.m_Piece[3][0], nullptr);
    EXPECT_EQ(gm.AllMoves, (std::vector<Record>{{3, 0, static_cast<std::int16_t>(c.toX),
                                                 static_cast<std::int16_t>(c.toY)}}));
    EXPECT_TRUE(dynamic_cast<Rook*>(rook)->isMove);
    EXPECT_EQ(gm.hasKilled, c.captures);
    EXPECT_EQ(gm.hasMoved, !c.captures);
    EXPECT_EQ(engine->vibrations() - vibrations, c.captures ? 1 : 0);
    const bool knightActive = std::ranges::count(gm.board.m_ActivePieces, knight) == 1;
    EXPECT_EQ(knightActive, !c.captures);
    if (c.captures) {
      ASSERT_EQ(gm.m_InactiveBlack.size(), 1u);
      EXPECT_EQ(gm.m_InactiveBlack[0], &PieceHost::Of(knight)->gameObject());
      EXPECT_TRUE(engine::Approximately(TargetOf(knight), {10, -0.3f, 7.5f}));
      EXPECT_FALSE(MovementOf(knight).m_CanSlide) << "captured pieces hop off the board";
    } else {
      EXPECT_TRUE(gm.m_InactiveBlack.empty());
    }
    EXPECT_TRUE(gm.m_InactiveWhite.empty());
    EXPECT_EQ(gm.m_CheckAlert->activeSelf(), c.checks);
    EXPECT_EQ(GamePlayManager::m_InCheck(), c.checks);
    EXPECT_EQ(gm.RPC_check, c.checks);
    EXPECT_FALSE(gm.RPC_checkMate);
    EXPECT_FALSE(gm.m_CheckMateAlert->activeSelf());
    EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
    EXPECT_EQ(gm.board.m_SelectedPiece, nullptr);
    EXPECT_TRUE(MarkersHidden());

    // The rook glides: damping by its distance, and it lands on its square.
    const float distance = glm::length(GamePlayManager::GetTileCenter(c.toX, c.toY) -
                                       GamePlayManager::GetTileCenter(3, 0));
    EXPECT_FLOAT_EQ(MovementOf(rook)._positionDamp, std::clamp(distance / 5, 0.2f, 0.5f));
    Wait(8);
    EXPECT_TRUE(engine::Approximately(PieceHost::Of(rook)->transform().position(),
                                      GamePlayManager::GetTileCenter(c.toX, c.toY)));
    if (c.captures) {
      EXPECT_TRUE(
          engine::Approximately(PieceHost::Of(knight)->transform().position(), {10, -0.3f, 7.5f}));
    }

    // Black's answer clears the check.
    PlayBlack(gm, 7, 7, 6, 6);
    EXPECT_FALSE(gm.m_CheckAlert->activeSelf());
    EXPECT_FALSE(GamePlayManager::m_InCheck());
    EXPECT_EQ(Heard(gm), gm.pieceMove);
  }
}

TEST_F(MoveTest, CapturedPiecesStandBesideTheBoardInColumnsOfTen) {
  auto& gm = OpenPlayedMatch();
  // A black rook eats along row 6, then down column 7; the white knights keep
  // its files away from the white king, which steps to and fro.
  SetUp(gm, {{WK, 0, 0},
             {WN, 0, 2},
             {WN, 1, 2},
             {WP, 1, 6},
             {WP, 2, 6},
             {WP, 3, 6},
             {WP, 4, 6},
             {WP, 5, 6},
             {WP, 6, 6},
             {WP, 7, 6},
             {WP, 7, 5},
             {WP, 7, 4},
             {WP, 7, 3},
             {WP, 7, 2},
             {BK, 4, 3},
             {BR, 0, 6}});
  const std::array<std::array<int, 2>, 11> prey = {
      {{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}, {7, 6}, {7, 5}, {7, 4}, {7, 3}, {7, 2}}};
  std::vector<engine::GameObject*> eaten;
  int rookX = 0;
  int rookY = 6;
  for (std::size_t i = 0; i < prey.size(); ++i) {
    SCOPED_TRACE(i);
    const int kingX = i % 2 == 0 ? 0 : 1;
    PlayWhite(gm, kingX, 0, 1 - kingX, 0);
    const auto [x, y] = prey[i];
    eaten.push_back(&PieceHost::Of(gm.board.m_Piece[x][y])->gameObject());
    PlayBlack(gm, rookX, rookY, x, y);
    rookX = x;
    rookY = y;
    EXPECT_EQ(Heard(gm), gm.pieceKill);
    EXPECT_FALSE(gm.m_CheckAlert->activeSelf());
  }
  ASSERT_EQ(gm.m_InactiveWhite, eaten);
  EXPECT_TRUE(gm.m_InactiveBlack.empty());

  struct Slot {
    std::size_t k;
    Vector3 target;
  };
  const Slot slots[] = {{0, {-2, -0.3f, 7.5f}},
                        {1, {-2, -0.3f, 6.75f}},
                        {9, {-2, -0.3f, 0.75f}},
                        {10, {-2.75f, -0.3f, 7.5f}}};
  for (const Slot& s : slots) {
    SCOPED_TRACE(s.k);
    EXPECT_TRUE(engine::Approximately(TargetOf(eaten[s.k]), s.target));
  }
  Wait(5);
  for (const Slot& s : slots) {
    SCOPED_TRACE(s.k);
    EXPECT_TRUE(engine::Approximately(eaten[s.k]->transform().position(), s.target));
  }
}

TEST_F(MoveTest, CastlingTakesTheRookAlongTheEdge) {
  struct Case {
    PieceType side;
    int kingX, kingY, toX, toY;
    int rookX, rookY, rookToX, rookToY;
  };
  const Case cases[] = {
      {PieceType::White, 0, 0, 0, 2, 0, 3, 0, 1},
      {PieceType::White, 0, 0, 2, 0, 3, 0, 1, 0},
      {PieceType::Black, 7, 7, 7, 5, 7, 4, 7, 6},
      {PieceType::Black, 7, 7, 5, 7, 4, 7, 6, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "king to " << c.toX << "," << c.toY);
    FreshWorld();
    auto& gm = OpenPlayedMatch();
    const bool white = c.side == PieceType::White;
    // The castling side has its rook; the other side a rook that stays out of the way.
    if (white) {
      SetUp(gm, {{WK, 0, 0}, {WR, c.rookX, c.rookY}, {BK, 7, 7}, {BR, 5, 5}});
    } else {
      SetUp(gm, {{WK, 0, 0}, {WR, 2, 2}, {BK, 7, 7}, {BR, c.rookX, c.rookY}});
      PlayWhite(gm, 2, 2, 2, 3);
    }
    ChessPiece* king = gm.board.m_Piece[c.kingX][c.kingY];
    ChessPiece* rook = gm.board.m_Piece[c.rookX][c.rookY];
    if (white) {
      PlayWhite(gm, c.kingX, c.kingY, c.toX, c.toY);
    } else {
      PlayBlack(gm, c.kingX, c.kingY, c.toX, c.toY);
    }
    using S = std::int16_t;
    EXPECT_EQ(gm.AllMoves,
              (std::vector<Record>{{S(c.kingX), S(c.kingY), S(c.toX), S(c.toY)},
                                   {S(c.rookX), S(c.rookY), S(c.rookToX), S(c.rookToY)}}));
    EXPECT_EQ(gm.board.m_Piece[c.toX][c.toY], king);
    EXPECT_EQ(gm.board.m_Piece[c.rookToX][c.rookToY], rook);
    EXPECT_EQ(gm.board.m_Piece[c.rookX][c.rookY], nullptr);
    EXPECT_EQ(gm.board.m_Piece[c.kingX][c.kingY], nullptr);
    EXPECT_EQ(rook->currentX, c.rookToX);
    EXPECT_EQ(rook->currentY, c.rookToY);
    EXPECT_TRUE(dynamic_cast<King*>(king)->isMove);
    EXPECT_FALSE(dynamic_cast<Rook*>(rook)->isMove) << "castling is the king's move";
    EXPECT_FLOAT_EQ(MovementOf(rook)._positionDamp, 0.4f);  // two squares
    EXPECT_TRUE(engine::Approximately(TargetOf(rook),
                                      GamePlayManager::GetTileCenter(c.rookToX, c.rookToY)));
    EXPECT_EQ(TurnManager::CurrentTurn(), white ? PieceType::Black : PieceType::White);
    Wait(8);
    EXPECT_TRUE(engine::Approximately(PieceHost::Of(rook)->transform().position(),
                                      GamePlayManager::GetTileCenter(c.rookToX, c.rookToY)));
    EXPECT_TRUE(engine::Approximately(PieceHost::Of(king)->transform().position(),
                                      GamePlayManager::GetTileCenter(c.toX, c.toY)));
  }
}

float Yaw(const engine::Quaternion& q) {
  return engine::EulerAngles(q).y;
}

TEST_F(MoveTest, APawnsFirstStraightMoveFixesItsAxisAndFacing) {
  struct Case {
    PieceType side;
    int fromX, fromY, toX, toY;
    bool alongFlag;   // up for white, down for black
    bool acrossFlag;  // right for white, left for black
    float yaw;        // of the turn from (1, 0, 1) onto the pawn's way
  };
  const Case cases[] = {
      {PieceType::White, 0, 4, 0, 5, true, false, 315},
      {PieceType::White, 0, 4, 0, 6, true, false, 315},
      {PieceType::White, 4, 0, 5, 0, false, true, 45},
      {PieceType::White, 4, 0, 6, 0, false, true, 45},
      {PieceType::Black, 7, 3, 7, 2, true, false, 135},
      {PieceType::Black, 3, 7, 2, 7, false, true, 225},
      {PieceType::Black, 3, 7, 1, 7, false, true, 225},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.fromX << "," << c.fromY << " to " << c.toX << "," << c.toY);
    FreshWorld();
    auto& gm = OpenPlayedMatch();
    auto* pawn = dynamic_cast<Pawn*>(gm.board.m_Piece[c.fromX][c.fromY]);
    ASSERT_NE(pawn, nullptr);
    const Vector3 from = PieceHost::Of(pawn)->transform().position();
    const engine::Quaternion expected =
        gm.CalculateAngle(from, GamePlayManager::GetTileCenter(c.toX, c.toY));
    if (c.side == PieceType::White) {
      PlayWhite(gm, c.fromX, c.fromY, c.toX, c.toY);
    } else {
      PlayWhite(gm, 3, 3, 3, 4);  // at the start only pawns can move
      PlayBlack(gm, c.fromX, c.fromY, c.toX, c.toY);
    }
    EXPECT_TRUE(pawn->DirectionConfirmed);
    const bool along = c.side == PieceType::White ? pawn->up : pawn->down;
    const bool across = c.side == PieceType::White ? pawn->right : pawn->left;
    EXPECT_EQ(along, c.alongFlag);
    EXPECT_EQ(across, c.acrossFlag);
    EXPECT_TRUE(gm.MovedPawn);
    EXPECT_LT(engine::Angle(gm.PawnRotationAngle, expected), 1e-3f);
    EXPECT_NEAR(Yaw(gm.PawnRotationAngle), c.yaw, 1e-2f);
    const float targetYaw = engine::EulerAngles(MovementOf(pawn).TargetTransform().rotation()).y;
    EXPECT_NEAR(targetYaw, c.yaw + 6, 1e-2f);

    // It turns first, then goes.
    Wait(0.25);
    EXPECT_TRUE(engine::Approximately(PieceHost::Of(pawn)->transform().position(), from));
    Wait(4);
    EXPECT_TRUE(engine::Approximately(PieceHost::Of(pawn)->transform().position(),
                                      GamePlayManager::GetTileCenter(c.toX, c.toY)));
    EXPECT_NEAR(PieceHost::Of(pawn)->transform().eulerAngles().y, c.yaw + 6, 1e-2f);
  }
}

TEST_F(MoveTest, OnlyTheFirstDirectionalMoveCarriesARotation) {
  auto& gm = OpenPlayedMatch();
  auto* pawn = dynamic_cast<Pawn*>(gm.board.m_Piece[0][4]);
  PlayWhite(gm, 0, 4, 0, 5);
  const engine::Quaternion first = gm.PawnRotationAngle;
  EXPECT_GT(engine::Angle(first, engine::Quaternion{1, 0, 0, 0}), 1.0f);

  // A black pawn's first move turns it.
  PlayBlack(gm, 7, 3, 7, 2);
  const engine::Quaternion black = gm.PawnRotationAngle;
  EXPECT_GT(engine::Angle(black, first), 1.0f);

  // A white pawn's diagonal capture fixes nothing and carries black's rotation on.
  auto* capturer = dynamic_cast<Pawn*>(gm.board.m_Piece[3][3]);
  ChessPiece* victim = gm.board.m_Piece[4][4];
  PlayWhite(gm, 3, 3, 4, 4);
  EXPECT_EQ(gm.board.m_Piece[4][4], capturer);
  EXPECT_EQ(gm.m_InactiveBlack, std::vector{&PieceHost::Of(victim)->gameObject()});
  EXPECT_FALSE(capturer->DirectionConfirmed);
  EXPECT_TRUE(capturer->up && capturer->right);
  EXPECT_LT(engine::Angle(gm.PawnRotationAngle, black), 1e-3f);

  // A committed pawn's next move, and any other piece's, carry no rotation.
  PlayBlack(gm, 7, 2, 7, 1);
  EXPECT_LT(engine::Angle(gm.PawnRotationAngle, engine::Quaternion{1, 0, 0, 0}), 1e-3f);
  PlayWhite(gm, 0, 5, 0, 6);
  EXPECT_EQ(gm.board.m_Piece[0][6], pawn);
  EXPECT_LT(engine::Angle(gm.PawnRotationAngle, engine::Quaternion{1, 0, 0, 0}), 1e-3f);
  EXPECT_TRUE(gm.MovedPawn) << "set once, kept for the match";
  EXPECT_TRUE(pawn->up);
  EXPECT_FALSE(pawn->right);
}

TEST_F(MoveTest, AMateShowsTheMateAlertOnlyAndEndsTheMatch) {
  auto& gm = OpenPlayedMatch();
  // The rook on row 6 shuts the king in; the other rook closes row 7.
  SetUp(gm, {{WK, 0, 0}, {WR, 0, 6}, {WR, 1, 0}, {BK, 7, 7}, {BP, 4, 4}});
  PlayWhite(gm, 1, 0, 1, 7);
  EXPECT_TRUE(gm.RPC_checkMate);
  EXPECT_TRUE(gm.RPC_check);
  EXPECT_TRUE(GamePlayManager::m_InCheck());
  EXPECT_TRUE(gm.m_CheckMateAlert->activeSelf());
  EXPECT_FALSE(gm.m_CheckAlert->activeSelf()) << "the mate alert stands alone";
  EXPECT_EQ(Heard(gm), gm.checkMateSound);
  EXPECT_EQ(PlayerManager::m_WinnerName(), "Player1");
  EXPECT_EQ(PlayerManager::m_WinnerAvatarIndex(), 3);
  EXPECT_EQ(NewestResult(), "Win");
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
  Wait(1.9);
  EXPECT_FALSE(gm.m_GameWinnerPanel->activeSelf());
  Wait(0.2);
  EXPECT_TRUE(gm.m_GameWinnerPanel->activeSelf());
  EXPECT_FALSE(gm.m_GameoverPanel->activeSelf());
  EXPECT_EQ(prefs->GetInt("totalwins"), 1);
}

TEST_F(MoveTest, AStalemateIsAWinForTheSideThatMoved) {
  auto& gm = OpenPlayedMatch();
  // Black's pawn is blocked by a white pawn; the queen takes every square of the king.
  SetUp(gm, {{WK, 0, 0}, {WQ, 5, 0}, {WP, 0, 6}, {BK, 7, 7}, {BP, 0, 7}});
  PlayWhite(gm, 5, 0, 5, 6);
  EXPECT_TRUE(gm.RPC_checkMate);
  EXPECT_FALSE(gm.RPC_check) << "no check: a stalemate";
  EXPECT_FALSE(gm.RPC_draw);
  EXPECT_FALSE(gm.m_CheckAlert->activeSelf());
  EXPECT_TRUE(gm.m_CheckMateAlert->activeSelf());
  EXPECT_EQ(Heard(gm), gm.checkMateSound);
  EXPECT_EQ(PlayerManager::m_WinnerName(), "Player1");
  EXPECT_EQ(NewestResult(), "Win");
  Wait(2.1);
  EXPECT_TRUE(gm.m_GameWinnerPanel->activeSelf());
  EXPECT_FALSE(gm.m_DrawPanel->activeSelf());
  EXPECT_EQ(prefs->GetInt("totalwins"), 1);
}

TEST_F(MoveTest, AnUnofferedSquareDropsTheSelectionAndMovesNothing) {
  struct Case {
    const char* name;
    int x, y;
  };
  const Case cases[] = {
      {"empty square out of reach", 6, 1},
      {"own piece", 1, 2},
      {"enemy piece out of reach", 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshWorld();
    auto& gm = OpenPlayedMatch();
    const auto before = gm.board.m_Piece;
    TouchSquare(3, 3);
    ASSERT_EQ(gm.board.m_SelectedPiece, gm.board.m_Piece[3][3]);
    ASSERT_FALSE(MarkersHidden());
    ASSERT_FALSE(gm.board.allowedMoves(c.x, c.y));
    TouchSquare(c.x, c.y);
    EXPECT_EQ(gm.board.m_Piece, before);
    EXPECT_EQ(gm.board.m_SelectedPiece, nullptr);
    EXPECT_TRUE(MarkersHidden());
    EXPECT_TRUE(gm.AllMoves.empty());
    EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
    EXPECT_TRUE(gm.m_PlayerTurnIndicator[0]->activeSelf());
    EXPECT_FALSE(gm.gameSounds->isPlaying());
    for (ChessPiece* p : gm.board.m_ActivePieces) {
      EXPECT_TRUE(engine::Approximately(TargetOf(p),
                                        GamePlayManager::GetTileCenter(p->currentX, p->currentY)));
    }
    // The next touch selects afresh.
    TouchSquare(1, 2);
    EXPECT_EQ(gm.board.m_SelectedPiece, gm.board.m_Piece[1][2]);
  }
}

}  // namespace
