// The opponent's move, replayed as the other phone sent it.
#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "frontend/UIManager.h"
#include "match/GamePlayManager.h"
#include "match/OpponentMoveCheck.h"
#include "match/PieceHost.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "online/NetworkController.h"
#include "presentation/SmoothMovement.h"
#include "rules/King.h"
#include "rules/Pawn.h"
#include "rules/Rook.h"

namespace {

std::string RotationText(const engine::Quaternion& q) {
  return "(" + std::to_string(q.x) + ", " + std::to_string(q.y) + ", " + std::to_string(q.z) +
         ", " + std::to_string(q.w) + ")";
}

}  // namespace

std::optional<std::string> GamePlayManager::MoveOpponentPiece(
    const engine::Quaternion& PawnRotationAng, std::int16_t turnIndex,
    const std::vector<MoveRecord>& Moves, std::int16_t PromotionIndex, bool draw, bool checkMate,
    bool check, bool movedPawn) {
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
  bool rotationPending = movedPawn;
  engine::Quaternion held = PawnRotationAng;
  for (std::size_t i = 0; i < Moves.size(); ++i) {
    const auto [fx, fy, tx, ty] = Moves[i];
    ChessPiece& p = *board.m_Piece[fx][fy];
    ChessPiece* target = board.m_Piece[tx][ty];
    // One look per record: an identity rotation keeps the flag for a later
    // record, it never holds the replay up.
    if (rotationPending) {
      if (glm::dot(held, engine::Quaternion{1, 0, 0, 0}) <= 0.999999f) {
        engine::Log::Debug("inside rotation method and  rotating at " + RotationText(held));
        if (auto* host = PieceHost::Of(&p)) {
          if (auto* move = host->gameObject().GetComponent<SmoothMovement>()) {
            move->TargetTransform().rotation(held);
          }
        }
        held = engine::Quaternion{1, 0, 0, 0};
        rotationPending = false;
      } else {
        engine::Log::Debug("not using previous rotation value");
      }
    }
    if (target) {
      Capture(*target);
    }
    // The moved piece's own flags, as the sender's move routine set them, so
    // both phones judge castling and pawn steps alike from here on.
    if (auto* pawn = dynamic_cast<Pawn*>(&p);
        pawn && !pawn->DirectionConfirmed && (tx == fx || ty == fy)) {
      CommitPawnAxis(*pawn, tx);
    } else if (auto* king = dynamic_cast<King*>(&p)) {
      king->isMove = true;
    } else if (auto* rook = dynamic_cast<Rook*>(&p); rook && i == 0) {
      rook->isMove = true;  // a castling rook stays as it was, as on the sender's phone
    }
    board.m_Piece[fx][fy] = nullptr;
    Glide(p, tx, ty);
  }
  AllMoves = Moves;

  auto* net = NetworkController::instance();
  if (PromotionIndex != 0) {
    if (net) {
      net->PlaySounds(false, false, true, check, checkMate);
    }
    for (const MoveRecord& r : Moves) {
      ChessPiece* pawn = board.m_Piece[r[2]][r[3]];
      std::erase(board.m_ActivePieces, pawn);
      SpawnChessMan(PromotionIndex, r[2], r[3]);
      if (auto* host = PieceHost::Of(pawn)) {
        (pawn->m_PieceType == PieceType::Black ? m_InactiveBlack : m_InactiveWhite)
            .push_back(&host->gameObject());
      }
      RepositionInactivePieces();
    }
  }

  if (m_CheckAlert) {
    m_CheckAlert->SetActive(check);
  }
  m_InCheck() = check;

  if (draw) {
    UIManager::UpdateLast("Draw");
    ProjectManager::CurrentGameState() = GameState::Over;
    StartCoroutine(DrawSequence());
  }
  if (net) {
    net->ChangeTurnData();
  }
  return std::nullopt;
}
