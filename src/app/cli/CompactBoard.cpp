#include "app/cli/CompactBoard.h"

#include <algorithm>

#include "rules/Bitboard.h"
#include "rules/MoveGenerator.h"
#include "rules/Perft.h"

std::vector<BoardMove> CompactBoard::SortedLegalMoves() {
  std::vector<BoardMove> moves;
  if (ending_ != MatchEnding::None) {
    return moves;
  }
  rules::MoveList list;
  rules::MoveGenerator::LegalMoves(position_, list);
  for (const rules::Move& m : list) {
    moves.push_back(BoardMoveOf(m));
  }
  std::ranges::sort(moves, MoveTextLess);
  return moves;
}

std::uint64_t CompactBoard::Perft(int depth) {
  return rules::Perft(position_, depth);
}

std::vector<DivideLine> CompactBoard::Divide(int depth) {
  std::vector<DivideLine> lines;
  for (const rules::DivideEntry& e : rules::Divide(position_, depth)) {
    lines.push_back({BoardMoveOf(e.move), e.nodes});
  }
  std::ranges::sort(
      lines, [](const DivideLine& a, const DivideLine& b) { return MoveTextLess(a.move, b.move); });
  return lines;
}

MoveStart CompactBoard::StartOf(BoardSquare square) const {
  MoveStart start;
  start.toMove = position_.SideToMove();
  if (const auto piece = position_.At(rules::SquareAt(square.x, square.y))) {
    start.piece = piece->colour;
  }
  return start;
}

void CompactBoard::PlayLegal(const BoardMove& move) {
  position_.Apply(CompactMoveOf(move));
  switch (position_.Outcome()) {
    case rules::Ending::Draw:
      ending_ = MatchEnding::Draw;
      break;
    case rules::Ending::NoMove:
      ending_ = MatchEnding::NoMove;
      break;
    case rules::Ending::None:
      ending_ = MatchEnding::None;
      break;
  }
}
