/*
 * Shows a list of moves through a fixed set of row widgets, two moves to a row. Show stores the
 * moves and the mark and shifts the window, Scroll only shifts it, and both finish in Draw, which
 * refills the rows from that state. Both also clamp first_ before drawing, so the window stays
 * inside the list.
 */
#include "presentation/MoveList.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"

namespace {

// Rounds up so that a lone white move still gets its row: 5 moves make 3 rows, and none make 0.
int RowsOf(int moves) {
  return (moves + 1) / 2;
}

}  // namespace

void MoveList::Show(const std::vector<std::string>& moves, int current) {
  moves_ = moves;
  current_ = current >= 0 && current < static_cast<int>(moves_.size()) ? current : -1;
  const int shown = static_cast<int>(rows.size());
  // The marked move's row in view, as low as it may stand, so that the moves
  // before it show above it; with none marked, the last row.
  const int row = current_ >= 0 ? current_ / 2 : RowsOf(static_cast<int>(moves_.size())) - 1;
  if (row < first_ || row >= first_ + shown) {
    // With 10 rows on screen and move index 25 marked, row is 12 and first_ becomes 3, so rows 3
    // to 12 show. An empty list gives row -1, which the clamp below brings back to 0.
    first_ = row - shown + 1;
  }
  first_ = std::clamp(first_, 0, LastFirstRow());
  Draw();
}

void MoveList::Scroll(int by) {
  first_ = std::clamp(first_ + by, 0, LastFirstRow());
  Draw();
}

int MoveList::LastFirstRow() const {
  return std::max(0, RowsOf(static_cast<int>(moves_.size())) - static_cast<int>(rows.size()));
}

void MoveList::Draw() {
  const int count = static_cast<int>(moves_.size());
  engine::Widget* mark = marker.get();
  bool marked = false;
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const int number = first_ + i;  // 0 for move 1
    const Row& row = rows[i];
    const int whiteIndex = number * 2;
    if (row.number) {
      row.number->text = whiteIndex < count ? std::to_string(number + 1) + "." : "";
    }
    for (int side = 0; side < 2; ++side) {
      engine::Text* cell = (side == 0 ? row.white : row.black).get();
      if (!cell) {
        continue;
      }
      const int index = whiteIndex + side;
      cell->text = index < count ? moves_[index] : "";
      // With nothing marked current_ is -1, which no index equals.
      cell->bold = index == current_;
      cell->color = index == current_ ? markedColour : moveColour;
      if (index == current_ && mark) {
        // The marker takes the cell's place in the list.
        mark->anchorMin = cell->anchorMin;
        mark->anchorMax = cell->anchorMax;
        mark->pivot = cell->pivot;
        mark->anchoredPosition = cell->anchoredPosition;
        mark->sizeDelta = cell->sizeDelta;
        marked = true;
      }
    }
  }
  // Also hides the marker when the marked move is scrolled out of the window.
  if (mark) {
    mark->gameObject().SetActive(marked);
  }
}
