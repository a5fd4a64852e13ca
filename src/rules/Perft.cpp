#include "rules/Perft.h"

#include <cassert>

#include "rules/MoveGenerator.h"

namespace rules {

std::uint64_t Perft(const Position& position, int depth) {
  assert(depth >= 0);
  if (depth == 0) {
    return 1;
  }
  if (Count(position.Pieces(position.SideToMove())) == 1) {
    return 0;  // a draw
  }
  // When the last mover does not matter, no legal move is the same verdict as
  // the search's, so the count below says it.
  if (MoveGenerator::LastMoverMatters(position) &&
      !MoveGenerator::HasMoveLookingThroughLastMover(position)) {
    return 0;
  }
  if (depth == 1) {
    return MoveGenerator::CountLegalMoves(position);
  }
  MoveList moves;
  MoveGenerator::LegalMoves(position, moves);
  std::uint64_t nodes = 0;
  for (const Move& m : moves) {
    Position child = position;
    child.Apply(m);
    nodes += Perft(child, depth - 1);
  }
  return nodes;
}

std::vector<DivideEntry> Divide(const Position& position, int depth) {
  assert(depth >= 1);
  std::vector<DivideEntry> entries;
  if (position.Outcome() != Ending::None) {
    return entries;
  }
  MoveList moves;
  MoveGenerator::LegalMoves(position, moves);
  for (const Move& m : moves) {
    Position child = position;
    child.Apply(m);
    entries.push_back({m, Perft(child, depth - 1)});
  }
  return entries;
}

}  // namespace rules
