// Which black pieces white could capture, the saving move of the most valuable
// one, and whether a capture square is free of white answers.
#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "match/GamePlayManager.h"
#include "rules/ChessPiece.h"
#include "rules/King.h"

namespace {

bool IsKing(const ChessPiece& piece) {
  return dynamic_cast<const King*>(&piece) != nullptr;
}

}  // namespace

void GamePlayManager::CheckWhetherCpuPiecesAreBeingKilled() {
  engine::Log::Debug("calling logic to check black pieces being killed");
  BlackPiecePositions.clear();
  WhitePieceAvailbleMoves.clear();
  BlackPiecesWhichAreUnderAttack.clear();

  for (ChessPiece* p : board.m_ActivePieces) {
    if (!p) {
      continue;
    }
    if (p->m_PieceType == PieceType::Black) {
      BlackPiecePositions.push_back({p, {p->currentX, p->currentY}});
      continue;
    }
    const MoveGrid reach = legality.LegalSquares(*p);
    for (int x = 0; x < MoveGrid::kSize; ++x) {
      for (int y = 0; y < MoveGrid::kSize; ++y) {
        if (reach(x, y)) {
          WhitePieceAvailbleMoves.push_back({p, {x, y}});
        }
      }
    }
  }
  // One entry per attacker: a piece attacked twice is listed twice.
  for (const PieceSquare& black : BlackPiecePositions) {
    for (const PieceSquare& white : WhitePieceAvailbleMoves) {
      if (black.square == white.square) {
        BlackPiecesWhichAreUnderAttack.push_back(
            {black.piece, ComputerPieceValue(black.piece->m_CharacterType)});
      }
    }
  }
  if (BlackPiecesWhichAreUnderAttack.empty()) {
    CheckMovablePieces();
    return;
  }
  std::ranges::stable_sort(BlackPiecesWhichAreUnderAttack, std::greater{}, &PieceValue::value);
  ChessPiece* const mostValuable = BlackPiecesWhichAreUnderAttack.front().piece;
  if (BlackPiecesWhichAreUnderAttack.front().value == 1) {
    // Only pawns are at stake: one time in three they are left to their fate.
    if (engine().random().Range(3) < 2) {
      engine::Log::Debug("called from values less than 1");
      CheckWhitePieceAvailabilityOnSavingPiece(mostValuable);
    } else {
      engine::Log::Debug("checking movable pieces");
      CheckMovablePieces();
    }
    return;
  }
  CheckWhitePieceAvailabilityOnSavingPiece(mostValuable);
}

void GamePlayManager::CheckWhitePieceAvailabilityOnSavingPiece(ChessPiece* BlackPieceToSave) {
  engine::Log::Debug("calling logic to check killable white pieces when our piece is being killed");
  const MoveGrid reach = ComputerLegalSquares(*BlackPieceToSave);
  board.m_SelectedPiece = nullptr;
  // The capture changes the list itself: walk a copy.
  const std::vector<ChessPiece*> pieces = board.m_ActivePieces;
  for (ChessPiece* w : pieces) {
    engine::Log::Debug(" checking in active chess pieces");
    if (!w || w->m_PieceType == PieceType::Black) {
      continue;
    }
    // The first white piece in board order that the attacked piece reaches,
    // whatever its value.
    if (reach(w->currentX, w->currentY)) {
      engine::Log::Debug("broke the loop");
      board.allowedMoves = reach;
      board.m_SelectedPiece = BlackPieceToSave;
      MoveChessman(w->currentX, w->currentY, 0, 0);
      HideThinkingText();
      return;
    }
  }
  AllowComputerToPlayRandomOrSavingMove({}, true, BlackPieceToSave);
}

bool GamePlayManager::IsFreeKill(int x, int y) {
  engine::Log::Debug("calling logic to check free kill");
  bool result = true;
  // Every white piece is asked; there is no early exit.
  for (ChessPiece* w : board.m_ActivePieces) {
    if (!w || w->m_PieceType == PieceType::Black) {
      continue;
    }
    // Guarded squares count: a capture there would be answered.
    MoveGrid reach = w->PossibleMove(true);
    if (IsKing(*w)) {
      PossibleKingMove(reach);
    } else if (MaybeGrid restricted = M_AllowedMovesInPotentialAttack(*w, reach)) {
      reach = *restricted;
    }
    if (reach(x, y)) {
      result = false;
    }
  }
  return result;
}
