/*
 * Turns a finished game's winner and ending into words and joins them with the moves into one line
 * of text, using FormatMove for each move.
 */
#include "app/cli/GameResult.h"

GameWinner WinnerOf(PieceType side) {
  return side == PieceType::White ? GameWinner::White : GameWinner::Black;
}

const char* GameWinnerName(GameWinner winner) {
  switch (winner) {
    case GameWinner::White:
      return "white";
    case GameWinner::Black:
      return "black";
    case GameWinner::Draw:
      break;
  }
  return "draw";
}

const char* GameEndingName(GameEnding ending) {
  switch (ending) {
    case GameEnding::NoMove:
      return "no-move";
    case GameEnding::BareKing:
      return "bare-king";
    case GameEnding::Time:
      return "time";
    case GameEnding::PlyLimit:
      break;
  }
  return "ply-limit";
}

// The arrow follows even when there are no moves: the head "game 1" then gives "game 1: -> black
// time".
std::string FormatGameLine(const std::string& head, const PlayedGame& game) {
  std::string line = head + ":";
  for (const BoardMove& move : game.moves) {
    line += ' ';
    line += FormatMove(move);
  }
  line += " -> ";
  line += GameWinnerName(game.winner);
  line += ' ';
  line += GameEndingName(game.ending);
  return line;
}
