#include "app/cli/UnwatchedMatch.h"

#include "engine/GameObject.h"
#include "match/GamePlayManager.h"
#include "match/PieceHost.h"
#include "presentation/SmoothMovement.h"
#include "rules/ChessPiece.h"

namespace {

char PromotionLetter(CharacterType type) {
  switch (type) {
    case CharacterType::Queen:
      return 'q';
    case CharacterType::Rook:
      return 'r';
    case CharacterType::Bishop:
      return 'b';
    case CharacterType::Knight:
      return 'n';
    default:
      return 0;
  }
}

}  // namespace

void StillPresentation(GamePlayManager& gm) {
  for (ChessPiece* piece : gm.board.m_ActivePieces) {
    if (auto* host = PieceHost::Of(piece)) {
      if (auto* glide = host->gameObject().GetComponent<SmoothMovement>()) {
        glide->enabled(false);
      }
    }
  }
}

BoardMove ComputerMoveOf(const GamePlayManager& gm, const PieceGrid& before) {
  const auto& record = gm.AllMoves.front();
  BoardMove move{{record[0], record[1]}, {record[2], record[3]}, 0};
  const ChessPiece* mover = before[move.from.x][move.from.y];
  const ChessPiece* now = gm.board.m_Piece[move.to.x][move.to.y];
  if (mover && now && mover->m_CharacterType == CharacterType::Pawn &&
      now->m_CharacterType != CharacterType::Pawn) {
    move.promotion = PromotionLetter(now->m_CharacterType);
  }
  return move;
}
