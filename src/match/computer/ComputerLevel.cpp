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
    {1, 1, 300, 100, 260, 54},
    {2, 1, 400, 150, 220, 44},
    {3, 2, 600, 250, 180, 36},
    {4, 2, 900, 350, 150, 28},
    {5, 2, 1300, 500, 120, 21},
    {6, 3, 2000, 700, 95, 15},
    {7, 3, 3000, 1000, 70, 9},
    {8, 3, 4000, 1400, 60, 0},
    {9, 4, 6000, 2000, 40, 0},
    {10, 5, 12000, 2500, 15, 0},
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
