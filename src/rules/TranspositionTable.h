#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "rules/Move.h"

namespace rules {

// What the search learnt of a position, by its Zobrist key: one slot per
// bucket, replaced when the new entry is deeper or the old one is stale.
class TranspositionTable {
 public:
  enum class Bound : std::uint8_t { None, Exact, Lower, Upper };
  struct Entry {
    std::uint64_t key = 0;
    Move move;
    Bound bound = Bound::None;
    std::int8_t depth = 0;
    std::uint8_t generation = 0;
    std::int16_t score = 0;
  };

  explicit TranspositionTable(std::size_t megabytes = 16);

  // The entry for `key`, or null.
  const Entry* Probe(std::uint64_t key) const;
  void Store(std::uint64_t key, Move move, int score, int depth, Bound bound);
  // Entries of earlier searches stay readable but are the first to go.
  void NewSearch() { ++generation_; }
  void Clear();

 private:
  std::vector<Entry> entries_;
  std::uint8_t generation_ = 0;
};

}  // namespace rules
