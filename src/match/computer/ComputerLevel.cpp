#include "match/computer/ComputerLevel.h"

#include <array>
#include <cassert>
#include <charconv>

#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "rules/MoveGenerator.h"

namespace {

// Depth, nodes, time, margin, blunders: tuned by self-play (docs/levels.md).
constexpr std::array<ComputerLevel, kHighestLevel> kLevels = {{
    {1, 1, 400, 100, 200, 40},
    {2, 1, 800, 150, 120, 28},
    {3, 2, 2000, 250, 90, 18},
    {4, 2, 4000, 350, 60, 11},
    {5, 3, 8000, 500, 45, 6},
    {6, 4, 16000, 700, 30, 3},
    {7, 5, 32000, 1000, 20, 1},
    {8, 7, 64000, 1400, 12, 0},
    {9, 9, 128000, 2000, 6, 0},
    {10, 64, 100000000, 2500, 0, 0},
}};

}  // namespace

const ComputerLevel& LevelOf(int n) {
  assert(n >= kLowestLevel && n <= kHighestLevel);
  return kLevels[n - 1];
}

std::string OpponentKey(Opponent opponent) {
  return opponent.classic() ? "classic" : std::to_string(opponent.level);
}

std::optional<Opponent> ParseOpponent(std::string_view text) {
  if (text == "classic") {
    return Opponent{};
  }
  int level = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, level);
  if (text.empty() || ec != std::errc{} || stop != end || level < kLowestLevel ||
      level > kHighestLevel) {
    return std::nullopt;
  }
  return Opponent{level};
}

std::string OpponentLabel(Opponent opponent) {
  return opponent.classic() ? "Classic" : "Level " + std::to_string(opponent.level);
}

Opponent StoredOpponent(const engine::PrefStore& prefs) {
  return ParseOpponent(prefs.GetString(kOpponentPrefKey, "classic")).value_or(Opponent{});
}

LevelMove PlayLevel(const ComputerLevel& level, rules::Search& search,
                    const rules::Position& position, std::uint64_t seed,
                    rules::SearchLimits limits) {
  engine::Random random(seed);
  limits.depth = level.depth;
  limits.nodes = level.nodes;
  limits.margin = level.margin;
  LevelMove out;
  out.search = search.Run(position, limits);
  out.move = out.search.best;
  if (level.blunderPercent > 0 && random.Range(100) < level.blunderPercent) {
    rules::MoveList moves;
    rules::MoveGenerator::LegalMoves(position, moves);
    if (!moves.empty()) {
      out.move = moves[static_cast<std::size_t>(random.Range(static_cast<int>(moves.size())))];
    }
    return out;
  }
  // Among the moves within the margin, the better ones more often: each is
  // weighted by how close it came to the best.
  const auto& near = out.search.near;
  if (level.margin > 0 && near.size() > 1) {
    const int best = near.front().score;
    int total = 0;
    for (const rules::RootScore& r : near) {
      total += level.margin + 1 - (best - r.score);
    }
    int pick = random.Range(total);
    for (const rules::RootScore& r : near) {
      pick -= level.margin + 1 - (best - r.score);
      if (pick < 0) {
        out.move = r.move;
        break;
      }
    }
  }
  return out;
}
