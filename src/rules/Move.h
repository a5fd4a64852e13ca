#pragma once

#include <array>
#include <cassert>
#include <cstddef>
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

// The legal moves of one position, without touching the heap.
class MoveList {
 public:
  // No side has more than 16 pieces; 15 queens and a castling king reach at
  // most 415 squares, and pawns that promote fewer still.
  static constexpr std::size_t kCapacity = 448;

  void Add(Move m) {
    assert(size_ < kCapacity);
    moves_[size_++] = m;
  }
  void Clear() { size_ = 0; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const Move& operator[](std::size_t i) const { return moves_[i]; }
  const Move* begin() const { return moves_.data(); }
  const Move* end() const { return moves_.data() + size_; }

 private:
  std::array<Move, kCapacity> moves_;
  std::size_t size_ = 0;
};

}  // namespace rules
