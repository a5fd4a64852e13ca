#pragma once

#include <string>
#include <vector>

#include "CompactTestSupport.h"
#include "rules/Position.h"

// A position from words "wKa1 bPe7x ...": colour, kind letter, square, and a
// mark: x or y a pawn's committed axis, + an uncommitted pawn off its start,
// ' a moved king or rook. Unmarked pawns are on their start square, unmarked
// kings and rooks unmoved.
inline rules::Position Build(PieceType side, const std::vector<std::string>& words) {
  rules::Position p = rules::Position::Empty(side);
  for (const std::string& w : words) {
    const PieceType colour = w[0] == 'w' ? PieceType::White : PieceType::Black;
    const std::string kinds = "KQNBRP";
    const auto kind = static_cast<CharacterType>(kinds.find(w[1]));
    const int square = Sq(w.substr(2, 2));
    p.Put(square, colour, kind);
    const char mark = w.size() > 4 ? w[4] : ' ';
    if (mark == 'x') {
      p.SetPawnState(square, rules::PawnState::AxisX);
    } else if (mark == 'y') {
      p.SetPawnState(square, rules::PawnState::AxisY);
    } else if (mark == '+') {
      p.SetPawnState(square, rules::PawnState::Uncommitted);
    } else if (mark == '\'' && kind == CharacterType::King) {
      p.SetKingMoved(colour, true);
    } else if (mark == '\'' && kind == CharacterType::Rook) {
      p.SetRookMoved(square, true);
    }
  }
  return p;
}
