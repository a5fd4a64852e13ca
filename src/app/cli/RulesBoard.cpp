#include "app/cli/RulesBoard.h"

#include <algorithm>

const char* EndingName(MatchEnding ending) {
  switch (ending) {
    case MatchEnding::Draw:
      return "draw";
    case MatchEnding::NoMove:
      return "no-move";
    case MatchEnding::None:
      break;
  }
  return "none";
}

namespace {

const char* SideName(PieceType side) {
  return side == PieceType::White ? "white" : "black";
}

}  // namespace

std::string WhyNotPlayable(const BoardMove& move, const std::vector<BoardMove>& legal,
                           MatchEnding ending, const MoveStart& start) {
  const std::string text = FormatMove(move);
  const std::string from = FormatSquare(move.from);
  if (ending != MatchEnding::None) {
    return "illegal move '" + text + "': the match has ended (" + EndingName(ending) + ")";
  }
  if (std::ranges::find(legal, move) != legal.end()) {
    return "";
  }
  if (!start.piece) {
    return "illegal move '" + text + "': no piece stands on " + from;
  }
  if (*start.piece != start.toMove) {
    return "illegal move '" + text + "': the piece on " + from + " is " + SideName(*start.piece) +
           "'s and it is " + SideName(start.toMove) + "'s turn";
  }
  const BoardMove asQueen{move.from, move.to, 'q'};
  if (move.promotion == 0 && std::ranges::find(legal, asQueen) != legal.end()) {
    return "illegal move '" + text + "': a pawn reaching its last line needs q, r, b or n";
  }
  const BoardMove plain{move.from, move.to, 0};
  if (move.promotion != 0 && std::ranges::find(legal, plain) != legal.end()) {
    return "illegal move '" + text + "': only a pawn reaching its last line promotes";
  }
  return "illegal move '" + text + "': " + FormatSquare(move.to) +
         " is not a legal square for the piece on " + from;
}

std::string RulesBoard::Play(const BoardMove& move) {
  std::string why = WhyNotPlayable(move, SortedLegalMoves(), Ending(), StartOf(move.from));
  if (why.empty()) {
    PlayLegal(move);
  }
  return why;
}
