#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <utility>

#include "rules/Move.h"

namespace rules {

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
  void Swap(std::size_t a, std::size_t b) { std::swap(moves_[a], moves_[b]); }
  // Keeps the moves `keep` accepts, in their order.
  template <class Keep>
  void KeepIf(Keep keep) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      if (keep(moves_[i])) {
        moves_[kept++] = moves_[i];
      }
    }
    size_ = kept;
  }
  Move* begin() { return moves_.data(); }
  Move* end() { return moves_.data() + size_; }
  const Move* begin() const { return moves_.data(); }
  const Move* end() const { return moves_.data() + size_; }

 private:
  std::array<Move, kCapacity> moves_;
  std::size_t size_ = 0;
};

}  // namespace rules
