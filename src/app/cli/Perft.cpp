#include "app/cli/Perft.h"

#include <algorithm>
#include <cassert>

#include "app/cli/MatchDriver.h"
#include "app/cli/MatchSnapshot.h"

namespace {

// One snapshot and one move list per ply, reused across the whole walk.
class PerftWalk {
 public:
  struct Ply {
    std::vector<BoardMove> moves;
    MatchSnapshot before;
  };

  PerftWalk(MatchDriver& driver, int depth) : driver_(driver), plies_(std::max(depth, 1)) {}

  std::uint64_t Count(int depth, int ply = 0) {
    if (depth == 0) {
      return 1;
    }
    Ply& p = plies_[ply];
    driver_.LegalMoves(p.moves);
    if (depth == 1) {
      return p.moves.size();  // each child counts one, ended or not
    }
    driver_.Save(p.before);
    std::uint64_t nodes = 0;
    for (const BoardMove& move : p.moves) {
      nodes += Child(p, move, depth, ply);
    }
    return nodes;
  }

  // perft(depth - 1) below `move`, played from the position saved in p.
  std::uint64_t Child(Ply& p, const BoardMove& move, int depth, int ply) {
    driver_.PlayListed(move);
    const std::uint64_t nodes = Count(depth - 1, ply + 1);
    driver_.Restore(p.before);
    return nodes;
  }

  std::vector<Ply>& plies() { return plies_; }

 private:
  MatchDriver& driver_;
  std::vector<Ply> plies_;
};

}  // namespace

std::uint64_t Perft(MatchDriver& driver, int depth) {
  assert(depth >= 0);
  return PerftWalk(driver, depth).Count(depth);
}

std::vector<DivideLine> Divide(MatchDriver& driver, int depth) {
  assert(depth >= 1);
  PerftWalk walk(driver, depth);
  auto& root = walk.plies()[0];
  driver.LegalMoves(root.moves);
  std::ranges::sort(root.moves, MoveTextLess);
  driver.Save(root.before);
  std::vector<DivideLine> lines;
  for (const BoardMove& move : root.moves) {
    lines.push_back({move, walk.Child(root, move, depth, 0)});
  }
  return lines;
}
