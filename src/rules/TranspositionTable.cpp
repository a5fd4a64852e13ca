#include "rules/TranspositionTable.h"

#include <algorithm>
#include <bit>

namespace rules {

TranspositionTable::TranspositionTable(std::size_t megabytes) {
  const std::size_t wanted = std::max<std::size_t>(1, megabytes * 1024 * 1024 / sizeof(Entry));
  entries_.resize(std::bit_floor(wanted));
}

const TranspositionTable::Entry* TranspositionTable::Probe(std::uint64_t key) const {
  const Entry& e = entries_[key & (entries_.size() - 1)];
  return e.bound != Bound::None && e.key == key ? &e : nullptr;
}

void TranspositionTable::Store(std::uint64_t key, Move move, int score, int depth, Bound bound) {
  Entry& e = entries_[key & (entries_.size() - 1)];
  if (e.bound != Bound::None && e.key == key && e.generation == generation_ && depth < e.depth &&
      bound != Bound::Exact) {
    return;
  }
  if (e.key != key || move.from != move.to) {
    e.move = move;  // keep the old best move when the new result has none
  }
  e.key = key;
  e.bound = bound;
  e.depth = static_cast<std::int8_t>(std::clamp(depth, -1, 127));
  e.generation = generation_;
  e.score = static_cast<std::int16_t>(score);
}

void TranspositionTable::Clear() {
  std::fill(entries_.begin(), entries_.end(), Entry{});
}

}  // namespace rules
