#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/cli/GameResult.h"
#include "match/computer/ComputerLevel.h"

// Games between two computers, each "classic" (the rule-based opponent, played
// through the real match scene on a stepped clock, as in self-play) or a
// searching level (on the compact position). Both start from a seeded
// opening; Classic only ever plays black in its scene, so when it has white
// the scene holds the board turned round, colours swapped. A game reaching
// kLevelMatchMaxPlies plies is a draw.

inline constexpr int kLevelMatchMaxPlies = 400;
// Random plies before the players take over, the same for both games of a pair.
inline constexpr int kLevelMatchOpeningPlies = 4;

struct LevelMatchSettings {
  std::uint64_t seed = 1;
  // A wall-clock budget per move (milliseconds) on top of the levels' own caps.
  int movetimeMillis = 0;
  // A cap on every level's nodes per move; 0 keeps the levels' own.
  std::uint64_t nodes = 0;
};

// The opening of pair `pair` (from 1): legal random plies from the initial position.
std::vector<BoardMove> LevelMatchOpening(std::uint64_t seed, int pair);
GameOutcome PlayLevelMatchGame(Opponent white, Opponent black,
                               const std::vector<BoardMove>& opening,
                               const LevelMatchSettings& settings, std::uint64_t gameSeed);

// "game K white=A black=B: MOVES -> RESULT ENDING"
std::string FormatLevelMatchLine(int index, Opponent white, Opponent black, const PlayedGame& game);

// The tally of A's games against B, and its summary line:
// "match: A vs B: +W =D -L score P% elo E +/- M".
struct LevelMatchTally {
  int wins = 0;
  int draws = 0;
  int losses = 0;
};
std::string FormatLevelMatchSummary(Opponent a, Opponent b, const LevelMatchTally& tally);
