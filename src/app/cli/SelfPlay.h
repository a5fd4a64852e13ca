#pragma once

#include <cstdint>
#include <string>

#include "app/cli/GameResult.h"

// Whole offline matches played headless through the real match scene: white
// plays uniformly random legal moves, the computer opponent plays black, and
// every wait and both clocks run on a stepped clock, so that a ten-minute clock
// costs no real time. The same seed gives the same game.

inline constexpr double kSelfPlayFrame = 0.1;  // stepped seconds per frame
// A guard far beyond the clocks, which end every match: each frame runs down
// the clock of the side to move, and the two hold 12000 frames together.
inline constexpr long kSelfPlayMaxFrames = 40000;

// The seed of game `index` (from 1) of a run started with `seed`.
std::uint64_t SelfPlayGameSeed(std::uint64_t seed, int index);
// clockMillis: what both clocks start with (ten minutes in a real match).
GameOutcome PlaySelfPlayGame(std::uint64_t seed, double clockMillis = 600000.0);

// "game K: MOVE MOVE ... -> RESULT ENDING"; a game ends with no move, a bare
// king or on time.
std::string FormatSelfPlayLine(int index, const PlayedGame& game);
