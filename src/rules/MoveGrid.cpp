#include "rules/MoveGrid.h"

#include <algorithm>

bool MoveGrid::MarkIfOnBoard(int x, int y) {
  if (!OnBoard(x, y)) {
    return false;
  }
  (*this)(x, y) = true;
  return true;
}

bool MoveGrid::Any() const {
  return std::ranges::any_of(cells_, [](bool b) { return b; });
}

int MoveGrid::Count() const {
  return static_cast<int>(std::ranges::count(cells_, true));
}
