#include "app/cli/MatchSnapshot.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "match/PieceHost.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "rules/ChessPiece.h"
#include "rules/King.h"
#include "rules/Pawn.h"
#include "rules/Rook.h"

namespace {

ChessPiece* PieceOf(engine::GameObject* object) {
  auto* host = object ? object->GetComponent<PieceHost>() : nullptr;
  return host ? &host->piece() : nullptr;
}

}  // namespace

void MatchSnapshot::Track(ChessPiece* piece) {
  if (!piece || std::ranges::find(trackedSorted_, piece) != trackedSorted_.end()) {
    return;
  }
  trackedSorted_.push_back(piece);
  PieceState s{piece, piece->currentX, piece->currentY};
  switch (piece->m_CharacterType) {
    case CharacterType::King:
      s.isMove = static_cast<King*>(piece)->isMove;
      break;
    case CharacterType::Rook:
      s.isMove = static_cast<Rook*>(piece)->isMove;
      break;
    case CharacterType::Pawn: {
      const auto* pawn = static_cast<Pawn*>(piece);
      s.directionConfirmed = pawn->DirectionConfirmed;
      s.up = pawn->up;
      s.left = pawn->left;
      s.right = pawn->right;
      s.down = pawn->down;
      break;
    }
    default:
      break;
  }
  pieces_.push_back(s);
}

bool MatchSnapshot::Tracked(const ChessPiece* piece) const {
  return std::ranges::binary_search(trackedSorted_, piece);
}

void MatchSnapshot::Capture(GamePlayManager& gm) {
  const BoardModel& board = gm.board;
  pieces_.clear();
  trackedSorted_.clear();
  for (ChessPiece* piece : board.m_ActivePieces) {
    Track(piece);
  }
  for (const auto& column : board.m_Piece) {
    for (ChessPiece* piece : column) {
      Track(piece);
    }
  }
  for (const auto* list : {&gm.m_InactiveWhite, &gm.m_InactiveBlack}) {
    for (engine::GameObject* object : *list) {
      Track(PieceOf(object));
    }
  }
  std::ranges::sort(trackedSorted_);

  grid_ = board.m_Piece;
  active_ = board.m_ActivePieces;
  selected_ = board.m_SelectedPiece;
  allowedMoves_ = board.allowedMoves;
  inactiveWhite_ = gm.m_InactiveWhite;
  inactiveBlack_ = gm.m_InactiveBlack;

  allMoves_ = gm.AllMoves;
  rpcCheck_ = gm.RPC_check;
  rpcCheckMate_ = gm.RPC_checkMate;
  rpcDraw_ = gm.RPC_draw;
  pawnRotationAngle_ = gm.PawnRotationAngle;
  movedPawn_ = gm.MovedPawn;
  hasMoved_ = gm.hasMoved;
  hasKilled_ = gm.hasKilled;
  hasPromoted_ = gm.hasPromoted;
  holdX_ = gm.m_HoldX;
  holdY_ = gm.m_HoldY;
  dontRayCast_ = gm.m_DontRayCast;
  whitePieceToRemove_ = gm.whitePieceToRemove;

  currentTurn_ = TurnManager::CurrentTurn();
  inCheck_ = GamePlayManager::m_InCheck();
  gameState_ = ProjectManager::CurrentGameState();
  outcome_ = MatchContext::Current().outcome;
  movesLogged_ = MoveCommit::Log().size();
  routinesMark_ = gm.engine().scheduler().Mark();
}

void MatchSnapshot::Restore(GamePlayManager& gm) const {
  engine::Engine& engine = gm.engine();
  // The end sequences and the pawns' waits to turn that the tried moves started.
  engine.scheduler().StopSince(routinesMark_);

  // A promotion's piece is the only thing a move creates; the captured lists
  // only ever grow, so a spawned piece that was taken again sits past their old end.
  BoardModel& board = gm.board;
  bool destroyed = false;
  const auto destroyIfSpawned = [&](ChessPiece* piece) {
    if (piece && !Tracked(piece)) {
      if (auto* host = PieceHost::Of(piece)) {
        engine.Destroy(host->gameObject());
        destroyed = true;
      }
    }
  };
  for (ChessPiece* piece : board.m_ActivePieces) {
    destroyIfSpawned(piece);
  }
  for (const auto& column : board.m_Piece) {
    for (ChessPiece* piece : column) {
      destroyIfSpawned(piece);
    }
  }
  for (std::size_t i = inactiveWhite_.size(); i < gm.m_InactiveWhite.size(); ++i) {
    destroyIfSpawned(PieceOf(gm.m_InactiveWhite[i]));
  }
  for (std::size_t i = inactiveBlack_.size(); i < gm.m_InactiveBlack.size(); ++i) {
    destroyIfSpawned(PieceOf(gm.m_InactiveBlack[i]));
  }
  destroyIfSpawned(gm.whitePieceToRemove);
  if (destroyed) {
    engine.Tick(0);  // destruction takes effect at the end of a frame
  }

  for (const PieceState& s : pieces_) {
    ChessPiece* piece = s.piece;
    piece->SetPosition(s.x, s.y);
    switch (piece->m_CharacterType) {
      case CharacterType::King:
        static_cast<King*>(piece)->isMove = s.isMove;
        break;
      case CharacterType::Rook:
        static_cast<Rook*>(piece)->isMove = s.isMove;
        break;
      case CharacterType::Pawn: {
        auto* pawn = static_cast<Pawn*>(piece);
        pawn->DirectionConfirmed = s.directionConfirmed;
        pawn->up = s.up;
        pawn->left = s.left;
        pawn->right = s.right;
        pawn->down = s.down;
        break;
      }
      default:
        break;
    }
  }

  board.m_Piece = grid_;
  board.m_ActivePieces = active_;
  board.m_SelectedPiece = selected_;
  board.allowedMoves = allowedMoves_;
  gm.m_InactiveWhite = inactiveWhite_;
  gm.m_InactiveBlack = inactiveBlack_;

  gm.AllMoves = allMoves_;
  gm.RPC_check = rpcCheck_;
  gm.RPC_checkMate = rpcCheckMate_;
  gm.RPC_draw = rpcDraw_;
  gm.PawnRotationAngle = pawnRotationAngle_;
  gm.MovedPawn = movedPawn_;
  gm.hasMoved = hasMoved_;
  gm.hasKilled = hasKilled_;
  gm.hasPromoted = hasPromoted_;
  gm.m_HoldX = holdX_;
  gm.m_HoldY = holdY_;
  gm.m_DontRayCast = dontRayCast_;
  gm.whitePieceToRemove = whitePieceToRemove_;

  TurnManager::CurrentTurn() = currentTurn_;
  GamePlayManager::m_InCheck() = inCheck_;
  ProjectManager::CurrentGameState() = gameState_;
  MatchContext::Current().outcome = outcome_;
  MoveCommit::Log().resize(movesLogged_);
}
