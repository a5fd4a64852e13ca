#pragma once

#include <string>

#include "rules/PieceTypes.h"

class ChessPiece;

// How the computer names pieces in its log lines and kill counts.
namespace piecenames {

// "King", "Queen", "Knight", "Bishop", "Rook" or "Pawn".
const char* CharacterTypeName(CharacterType type);
// "White Queen (3, 4)"; "none" for no piece.
std::string Describe(const ChessPiece* piece);

}  // namespace piecenames
