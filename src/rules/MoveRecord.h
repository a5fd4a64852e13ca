#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "rules/PieceTypes.h"

// One piece's step as the match records it and the online message carries it:
// from x, from y, to x, to y. A move is a list of them; castling adds the rook's
// record after the king's.
using MoveRecord = std::array<std::int16_t, 4>;

inline MoveRecord MakeMoveRecord(int fromX, int fromY, int toX, int toY) {
  return {static_cast<std::int16_t>(fromX), static_cast<std::int16_t>(fromY),
          static_cast<std::int16_t>(toX), static_cast<std::int16_t>(toY)};
}

// The piece templates by index, as spawning, promotion choices and online
// messages pass them: the CharacterType value for white (0-5), the same plus 6
// for black (6-11), then the second bishop model of each colour (12 white, 13
// black). Both phones must agree on this layout.
namespace piece_template {

inline constexpr int kCount = 14;
inline constexpr int kBlackOffset = 6;

constexpr int Index(PieceType colour, CharacterType kind) {
  return static_cast<int>(kind) + (colour == PieceType::Black ? kBlackOffset : 0);
}

constexpr int SecondBishop(PieceType colour) {
  return colour == PieceType::White ? 12 : 13;
}

struct Kind {
  PieceType colour;
  CharacterType kind;
};

// What template `index` holds; none outside 0-13.
constexpr std::optional<Kind> KindOf(int index) {
  if (index < 0 || index >= kCount) {
    return std::nullopt;
  }
  if (index >= 2 * kBlackOffset) {
    return Kind{index == SecondBishop(PieceType::White) ? PieceType::White : PieceType::Black,
                CharacterType::Bishop};
  }
  const bool black = index >= kBlackOffset;
  return Kind{black ? PieceType::Black : PieceType::White,
              static_cast<CharacterType>(index - (black ? kBlackOffset : 0))};
}

// A promotion may bring any piece of the promoting side but a king (a second
// king would be one the match does not know as its king).
constexpr bool IsPromotionChoice(int index, PieceType side) {
  const std::optional<Kind> k = KindOf(index);
  return k && k->colour == side && k->kind != CharacterType::King;
}

}  // namespace piece_template
