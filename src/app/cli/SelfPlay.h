#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/Notation.h"

// Whole offline matches played headless through the real match scene: white
// plays uniformly random legal moves, the computer opponent plays black, and
// every wait and both clocks run on a stepped clock, so that a ten-minute clock
// costs no real time. The same seed gives the same game.
enum class SelfPlayWinner { White, Black, Draw };
enum class SelfPlayEnding {
  NoMove,    // the side to move had no legal move: the side that moved wins
  BareKing,  // a side was left with its king alone: a draw
  Time,      // a clock ran out: the other side wins
};

struct SelfPlayGame {
  std::vector<BoardMove> moves;  // both sides', white's first
  SelfPlayWinner winner = SelfPlayWinner::Draw;
  SelfPlayEnding ending = SelfPlayEnding::Time;
};

// Either the game or one line saying why it could not be played.
struct SelfPlayOutcome {
  std::optional<SelfPlayGame> game;
  std::string error;
  explicit operator bool() const { return game.has_value(); }
};

inline constexpr double kSelfPlayFrame = 0.1;  // stepped seconds per frame
// A guard far beyond the clocks, which end every match: each frame runs down
// the clock of the side to move, and the two hold 12000 frames together.
inline constexpr long kSelfPlayMaxFrames = 40000;

// The seed of game `index` (from 1) of a run started with `seed`.
std::uint64_t SelfPlayGameSeed(std::uint64_t seed, int index);
// clockMillis: what both clocks start with (ten minutes in a real match).
SelfPlayOutcome PlaySelfPlayGame(std::uint64_t seed, double clockMillis = 600000.0);

const char* SelfPlayWinnerName(SelfPlayWinner winner);  // "white", "black", "draw"
const char* SelfPlayEndingName(SelfPlayEnding ending);  // "no-move", "bare-king", "time"
// "game K: MOVE MOVE ... -> RESULT ENDING"
std::string FormatSelfPlayLine(int index, const SelfPlayGame& game);
