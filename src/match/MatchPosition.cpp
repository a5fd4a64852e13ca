#include "match/MatchPosition.h"

#include "match/GamePlayManager.h"

BoardConversion PositionOfMatch(const GamePlayManager& match) {
  int lastMoved = rules::kNoSquare;
  if (!match.AllMoves.empty()) {
    const MoveRecord& record = match.AllMoves.front();
    if (!MoveGrid::OnBoard(record[2], record[3])) {
      return {std::nullopt, "the last move's record leaves the board"};
    }
    lastMoved = rules::SquareAt(record[2], record[3]);
  }
  return PositionOfBoard(match.board, lastMoved);
}
