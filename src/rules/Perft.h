#pragma once

#include <cstdint>
#include <vector>

#include "rules/Move.h"
#include "rules/Position.h"

namespace rules {

// Move-path counts: perft(0) = 1; otherwise the sum over the legal moves of
// perft(depth - 1) of the position each leads to, where a position that ended
// (a draw, or the search after its move found no move) has no moves. The last
// ply is counted, not played.
std::uint64_t Perft(const Position& position, int depth);

struct DivideEntry {
  Move move;
  std::uint64_t nodes = 0;
};
// perft(depth - 1) below each legal move, in the generator's order; depth >= 1.
std::vector<DivideEntry> Divide(const Position& position, int depth);

}  // namespace rules
