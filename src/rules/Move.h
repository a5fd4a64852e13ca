#pragma once

#include <cstdint>

#include "rules/Bitboard.h"
#include "rules/PieceTypes.h"

namespace rules {

// A move of the compact position: from-square and to-square (x + 8 y), and for
// a pawn reaching its last line the kind of the piece it becomes.
struct Move {
  static constexpr std::uint8_t kNoPromotion = 0xFF;

  std::uint8_t from = 0;
  std::uint8_t to = 0;
  std::uint8_t promotion = kNoPromotion;  // a CharacterType value when promoting

  static Move Plain(int from, int to) {
    return {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to), kNoPromotion};
  }
  static Move Promoting(int from, int to, CharacterType kind) {
    return {static_cast<std::uint8_t>(from), static_cast<std::uint8_t>(to),
            static_cast<std::uint8_t>(kind)};
  }
  bool Promotes() const { return promotion != kNoPromotion; }
  CharacterType PromotionKind() const { return static_cast<CharacterType>(promotion); }

  bool operator==(const Move&) const = default;
};

}  // namespace rules
