#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "rules/Move.h"
#include "rules/Position.h"
#include "rules/Search.h"

namespace engine {
class PrefStore;
}  // namespace engine

// The searching computer's levels, 1 (a beginner beats it) to 10. Each bounds
// the search by depth, nodes and a time budget, and plays with some freedom:
// any root move scoring within `margin` of the best may be chosen, and with
// `blunderPercent` a move is drawn from all legal ones. Blunders become rarer
// with each level and never happen on the top three.
struct ComputerLevel {
  int level = 0;
  int depth = 0;
  std::uint64_t nodes = 0;
  int movetimeMillis = 0;  // in a real-time game; a run on a stepped clock goes by nodes
  int margin = 0;
  int blunderPercent = 0;
  int blunderMargin = 0;  // 0: any legal move
};

inline constexpr int kLowestLevel = 1;
inline constexpr int kHighestLevel = 10;

// Level `n`, from kLowestLevel to kHighestLevel.
const ComputerLevel& LevelOf(int n);

// Which computer plays: the rule-based "Classic" or a searching level.
struct Opponent {
  int level = 0;  // 0 for Classic
  bool classic() const { return level == 0; }
  bool operator==(const Opponent&) const = default;
};
// "classic" or "1" ... "10", as stored and as the rules tool names them.
std::string OpponentKey(Opponent opponent);
std::optional<Opponent> ParseOpponent(std::string_view text);
// "Classic" or "Level 7", as the game shows it.
std::string OpponentLabel(Opponent opponent);

// Where the player's choice is stored (an OpponentKey text); absent, or
// unreadable, means Classic.
inline constexpr const char* kOpponentPrefKey = "ComputerOpponent";
Opponent StoredOpponent(const engine::PrefStore& prefs);

// One move of a level on `position`, which has not ended: the search within
// the level's bounds, then the level's free choice, drawn from `seed`. The
// limits' clock and stop flag, when set, are the caller's.
struct LevelMove {
  rules::Move move;
  rules::SearchResult search;
};
LevelMove PlayLevel(const ComputerLevel& level, rules::Search& search,
                    const rules::Position& position, std::uint64_t seed,
                    rules::SearchLimits limits = {});
