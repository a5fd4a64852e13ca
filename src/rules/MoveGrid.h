#pragma once

#include <array>
#include <cassert>
#include <optional>

// 8 x 8 marks indexed [x, y]. A value type: whoever receives one owns it.
class MoveGrid {
 public:
  static constexpr int kSize = 8;

  static bool OnBoard(int x, int y) { return x >= 0 && x < kSize && y >= 0 && y < kSize; }

  bool& operator()(int x, int y) { return cells_[Index(x, y)]; }
  bool operator()(int x, int y) const { return cells_[Index(x, y)]; }

  // Marks (x, y) only when it lies on the board; returns whether it did.
  bool MarkIfOnBoard(int x, int y);
  bool Any() const;
  int Count() const;
  void Clear() { cells_.fill(false); }

  bool operator==(const MoveGrid&) const = default;

 private:
  static int Index(int x, int y) {
    assert(OnBoard(x, y));
    return x * kSize + y;
  }
  std::array<bool, kSize * kSize> cells_{};
};

// A query's answer where "no grid at all" differs from a grid with nothing marked.
using MaybeGrid = std::optional<MoveGrid>;
