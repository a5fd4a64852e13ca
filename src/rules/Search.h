#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "rules/Move.h"
#include "rules/MoveList.h"
#include "rules/Position.h"
#include "rules/TranspositionTable.h"

namespace rules {

// What bounds one search. Zero means no bound of that kind; at least one
// iteration always completes.
struct SearchLimits {
  int depth = 0;
  std::uint64_t nodes = 0;
  // Milliseconds, measured by `elapsedMillis`, which the caller supplies: the
  // rules read no clock of their own.
  int movetimeMillis = 0;
  std::function<double()> elapsedMillis;
  // Set from another thread to end the search at once.
  const std::atomic<bool>* stop = nullptr;
  // Root moves within this many hundredths of a pawn of the best get exact
  // scores, so that a caller may choose among them.
  int margin = 0;
};

struct RootScore {
  Move move;
  int score = 0;
};

struct SearchResult {
  Move best;  // from == to when the position has no move
  int score = 0;
  std::vector<Move> pv;
  int depth = 0;  // of the last completed iteration
  std::uint64_t nodes = 0;
  // The root moves that scored within the margin of the best, the best first.
  std::vector<RootScore> near;
};

// Scores of won and lost games: a side that has no move left loses.
inline constexpr int kMateScore = 30000;
inline constexpr int kMaxPly = 100;
constexpr bool IsMateScore(int score) {
  return score > kMateScore - kMaxPly || score < -kMateScore + kMaxPly;
}

// Iterative deepening principal-variation search with aspiration windows, a
// transposition table, null move, late-move reductions, check extension,
// killer and history ordering, and a quiescence search on captures and
// promotions. It plays only what MoveGenerator lists, and ends a line exactly
// where the match ends: a side left with its bare king draws, a side with no
// move found by the match's own search loses. One search at a time per object;
// the table carries over between searches of the same game.
class Search {
 public:
  explicit Search(std::size_t tableMegabytes = 16);
  SearchResult Run(const Position& root, const SearchLimits& limits);
  // Forgets everything learnt: for a new game.
  void Clear();

 private:
  // Counts the node and lists its moves; the node's score when the search
  // ends here (stopped, the game over, the deepest ply), none otherwise.
  std::optional<int> Enter(const Position& p, int ply, MoveList& moves);
  int Negamax(const Position& p, int depth, int alpha, int beta, int ply, bool nullAllowed);
  int Quiescence(const Position& p, int alpha, int beta, int ply);
  // Searches the root moves at `depth` in the window; false when stopped.
  bool SearchRoot(const Position& root, int depth, int alpha, int beta, int& score);
  bool Stopped();
  void ScoreMoves(const Position& p, const MoveList& moves, Move ttMove, int ply,
                  std::array<int, MoveList::kCapacity>& scores) const;
  void CollectPv(const Position& root, std::vector<Move>& pv) const;

  TranspositionTable table_;
  SearchLimits limits_;
  std::uint64_t nodes_ = 0;
  bool stopped_ = false;
  int rootDepth_ = 0;
  std::array<std::array<Move, 2>, kMaxPly + 1> killers_{};
  std::array<std::array<std::array<int, 64>, 64>, 2> history_{};
  MoveList rootMoves_;
  std::vector<RootScore> rootScores_;
  Move rootBest_;
};

}  // namespace rules
