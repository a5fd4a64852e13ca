#include "rules/BoardModel.h"

ChessPiece* BoardModel::KingToMove() const {
  return SideToMove() == PieceType::White ? m_WhiteKing : m_BlackKing;
}

void BoardModel::Log(std::string_view line) const {
  if (log) {
    log(line);
  }
}
