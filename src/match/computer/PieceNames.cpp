#include "match/computer/PieceNames.h"

#include "rules/ChessPiece.h"

namespace piecenames {

const char* CharacterTypeName(CharacterType type) {
  switch (type) {
    case CharacterType::King:
      return "King";
    case CharacterType::Queen:
      return "Queen";
    case CharacterType::Knight:
      return "Knight";
    case CharacterType::Bishop:
      return "Bishop";
    case CharacterType::Rook:
      return "Rook";
    case CharacterType::Pawn:
      return "Pawn";
  }
  return "Piece";
}

std::string Describe(const ChessPiece* piece) {
  if (!piece) {
    return "none";
  }
  return std::string(piece->m_PieceType == PieceType::White ? "White " : "Black ") +
         CharacterTypeName(piece->m_CharacterType) + " (" + std::to_string(piece->currentX) + ", " +
         std::to_string(piece->currentY) + ")";
}

}  // namespace piecenames
