#include "match/computer/ComputerLevel.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>

#include "engine/PrefStore.h"
#include "engine/Random.h"
#include "rules/MoveGenerator.h"

namespace {

// Depth, nodes, time, margin, blunders: tuned by self-play (docs/levels.md).
constexpr std::array<ComputerLevel, kHighestLevel> kLevels = {{
    {1, 1, 300, 100, 260, 54, 0},
    {2, 1, 420, 150, 221, 45, 0},
    {3, 2, 600, 250, 187, 37, 0},
    {4, 2, 900, 350, 152, 29, 0},
    {5, 2, 1180, 500, 132, 23, 0},
    {6, 3, 1590, 700, 111, 18, 0},
    {7, 3, 1940, 1000, 98, 13, 0},
    {8, 3, 2100, 1400, 92, 35, 280},
    {9, 3, 2900, 2000, 70, 21, 280},
    {10, 3, 3850, 2500, 44, 8, 280},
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
  limits.margin = std::max(level.margin, level.blunderMargin);
  LevelMove out;
  out.search = search.Run(position, limits);
  out.move = out.search.best;
  const auto& near = out.search.near;
  if (level.blunderPercent > 0 && random.Range(100) < level.blunderPercent) {
    if (level.blunderMargin > 0) {
      // near holds every move the search scored within the blunder margin.
      out.move = near[static_cast<std::size_t>(random.Range(static_cast<int>(near.size())))].move;
      return out;
    }
    rules::MoveList moves;
    rules::MoveGenerator::LegalMoves(position, moves);
    if (!moves.empty()) {
      out.move = moves[static_cast<std::size_t>(random.Range(static_cast<int>(moves.size())))];
    }
    return out;
  }
  // Among the moves within the margin, the better ones more often: each is
  // weighted by how close it came to the best.
  if (level.margin > 0 && near.size() > 1) {
    const int best = near.front().score;
    int total = 0;
    const auto weight = [&](const rules::RootScore& r) {
      return std::max(0, level.margin + 1 - (best - r.score));
    };
    for (const rules::RootScore& r : near) {
      total += weight(r);
    }
    int pick = random.Range(total);
    for (const rules::RootScore& r : near) {
      pick -= weight(r);
      if (pick < 0) {
        out.move = r.move;
        break;
      }
    }
  }
  return out;
}
