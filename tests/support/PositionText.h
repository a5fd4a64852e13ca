#pragma once

#include <ostream>
#include <string>

#include "rules/Position.h"

// A compact position drawn as text, y = 7 on top: capitals are white, small
// letters black (k q n b r p); a moved king or rook, or a pawn off its start
// square, carries a mark: ' moved, x/y the pawn's committed axis, + uncommitted.
inline std::string PositionText(const rules::Position& p) {
  static constexpr char kLetters[] = "kqnbrp";
  std::string text;
  for (int y = 7; y >= 0; --y) {
    for (int x = 0; x < 8; ++x) {
      const int square = rules::SquareAt(x, y);
      const auto piece = p.At(square);
      if (!piece) {
        text += " . ";
        continue;
      }
      char c = kLetters[static_cast<int>(piece->kind)];
      if (piece->colour == PieceType::White) {
        c = static_cast<char>(c - 'a' + 'A');
      }
      char mark = ' ';
      if (piece->kind == CharacterType::Pawn) {
        switch (p.PawnStateAt(square)) {
          case rules::PawnState::AxisX:
            mark = 'x';
            break;
          case rules::PawnState::AxisY:
            mark = 'y';
            break;
          case rules::PawnState::Uncommitted:
            mark = '+';
            break;
          case rules::PawnState::OnStart:
            break;
        }
      } else if ((piece->kind == CharacterType::Rook && p.RookMoved(square)) ||
                 (piece->kind == CharacterType::King && p.KingMoved(piece->colour))) {
        mark = '\'';
      }
      text += ' ';
      text += c;
      text += mark;
    }
    text += '\n';
  }
  text += std::string(p.SideToMove() == PieceType::White ? "white" : "black") +
          " to move, last moved " + std::to_string(p.LastMoved()) + "\n";
  return text;
}

namespace rules {
// So that a failed comparison shows the boards.
inline void PrintTo(const Position& p, std::ostream* out) {
  *out << "\n" << PositionText(p);
}
}  // namespace rules
