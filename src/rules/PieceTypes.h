#pragma once

#include <cstdint>

// Stored values: these numbers travel in templates and online messages.
enum class PieceType : std::uint8_t { White = 0, Black = 1 };

enum class CharacterType : std::uint8_t {
  King = 0,
  Queen = 1,
  Knight = 2,
  Bishop = 3,
  Rook = 4,
  Pawn = 5
};

inline PieceType Opposite(PieceType t) {
  return t == PieceType::White ? PieceType::Black : PieceType::White;
}
