// The opponent's move, replayed as the other phone sent it.
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "match/GamePlayManager.h"
#include "match/OpponentMoveCheck.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"

std::optional<std::string> GamePlayManager::MoveOpponentPiece(
    const engine::Quaternion& PawnRotationAng, std::int16_t turnIndex,
    const std::vector<MoveRecord>& Moves, std::int16_t PromotionIndex, [[maybe_unused]] bool draw,
    bool checkMate, [[maybe_unused]] bool check, bool movedPawn) {
  // A move that arrives after the end (a mate or a time-out crossed it) must
  // not reopen or change a decided match.
  if (ProjectManager::CurrentGameState() != GameState::Play) {
    engine::Log::Info("a move arrived after the match ended; ignored");
    return std::nullopt;
  }
  const PieceType sender = TurnManager::myTurnIndex() == 1 ? PieceType::Black : PieceType::White;
  if (auto why = WhyOpponentMoveIsRefused(*this, sender,
                                          {PawnRotationAng, turnIndex, Moves, PromotionIndex})) {
    return why;
  }

  TurnManager::StopTimer();
  TurnManager::CurrentTurn() = static_cast<PieceType>(turnIndex);
  CommittedMove move;
  move.source = MoveSource::Opponent;
  move.side = sender;
  move.records = Moves;
  // The moved piece's own flags are set as the sender's move routine set them,
  // so both phones judge castling and pawn steps alike from here on.
  commit.Apply(move);
  AllMoves = Moves;
  if (PromotionIndex != 0) {
    for (const MoveRecord& r : Moves) {
      commit.Promote(move, *board.m_Piece[r[2]][r[3]], PromotionIndex, r[2], r[3]);
    }
  }

  // Check and draw come from this phone's own board, never from the sender's
  // word; the service judges every end of the match.
  if (m_CheckAlert) {
    m_CheckAlert->SetActive(false);
  }
  m_InCheck() = RPC_check = RPC_checkMate = false;
  CheckTest();
  RPC_draw = M_Draw();
  if (RPC_draw) {
    EndMatch({MatchOutcome::Kind::BareKings, MatchOutcome::Winner::Nobody});
  }
  move.promotion = PromotionIndex;
  move.check = RPC_check;
  move.checkMate = checkMate;
  move.draw = RPC_draw;
  move.movedPawn = movedPawn;
  move.pawnRotation = PawnRotationAng;
  commit.Commit(move);
  return std::nullopt;
}
