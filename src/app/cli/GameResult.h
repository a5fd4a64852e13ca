#pragma once

#include <optional>
#include <string>
#include <vector>

#include "match/Notation.h"
#include "rules/PieceTypes.h"

// A whole game the rules tool played (self-play, a match between computers):
// its moves and how it ended.
enum class GameWinner { White, Black, Draw };
enum class GameEnding {
  NoMove,    // the side to move had no legal move: the side that moved wins
  BareKing,  // a side was left with its king alone: a draw
  Time,      // a clock ran out: the other side wins
  PlyLimit,  // the game grew too long to go on: a draw
};

struct PlayedGame {
  std::vector<BoardMove> moves;  // both sides', white's first
  GameWinner winner = GameWinner::Draw;
  GameEnding ending = GameEnding::PlyLimit;
};

// Either the game or one line saying why it could not be played.
struct GameOutcome {
  std::optional<PlayedGame> game;
  std::string error;
  explicit operator bool() const { return game.has_value(); }
};

GameWinner WinnerOf(PieceType side);
const char* GameWinnerName(GameWinner winner);  // "white", "black", "draw"
const char* GameEndingName(GameEnding ending);  // "no-move", "bare-king", "time", "ply-limit"
// "HEAD: MOVE MOVE ... -> RESULT ENDING"
std::string FormatGameLine(const std::string& head, const PlayedGame& game);
