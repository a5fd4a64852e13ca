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

std::string WhyNotPlayable(const BoardMove& move, const std::vector<BoardMove>& legal,
                           MatchEnding ending) {
  const std::string text = FormatMove(move);
  if (ending != MatchEnding::None) {
    return "illegal move '" + text + "': the match has ended (" + EndingName(ending) + ")";
  }
  if (std::ranges::find(legal, move) != legal.end()) {
    return "";
  }
  const BoardMove asQueen{move.from, move.to, 'q'};
  if (move.promotion == 0 && std::ranges::find(legal, asQueen) != legal.end()) {
    return "illegal move '" + text + "': a pawn reaching its last line needs q, r, b or n";
  }
  const BoardMove plain{move.from, move.to, 0};
  if (move.promotion != 0 && std::ranges::find(legal, plain) != legal.end()) {
    return "illegal move '" + text + "': only a pawn reaching its last line promotes";
  }
  return "illegal move '" + text + "'";
}

std::string RulesBoard::Play(const BoardMove& move) {
  std::string why = WhyNotPlayable(move, SortedLegalMoves(), Ending());
  if (why.empty()) {
    PlayLegal(move);
  }
  return why;
}
