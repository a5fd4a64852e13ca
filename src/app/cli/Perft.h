#pragma once

#include <cstdint>
#include <vector>

#include "app/cli/RulesBoard.h"
#include "match/Notation.h"

class MatchDriver;

// Move-path counts of the match's own move code (RulesBoard::Perft): perft(0) = 1; otherwise the
// sum over the legal moves of perft(depth - 1) of the position each leads to, where a position that
// ended (draw or no move) has no moves. The match is back where it was when these return.
std::uint64_t Perft(MatchDriver& driver, int depth);

// perft(depth - 1) below each legal move, sorted by the moves' text; depth >= 1.
std::vector<DivideLine> Divide(MatchDriver& driver, int depth);
