#include "app/cli/MatchBoard.h"

#include "app/cli/Perft.h"

std::uint64_t MatchBoard::Perft(int depth) {
  return ::Perft(*driver_, depth);
}

std::vector<DivideLine> MatchBoard::Divide(int depth) {
  return ::Divide(*driver_, depth);
}
