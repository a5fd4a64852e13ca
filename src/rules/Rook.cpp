#include "rules/Rook.h"

#include <array>

#include "rules/SlidingWalk.h"

MoveGrid Rook::PossibleMove(bool checkingFreeKill) {
  firstRightPieceEncountered = false;
  firstLeftPieceEncountered = false;
  firstDownPieceEncountered = false;
  firstUpPieceEncountered = false;
  const std::array<slide::Direction, 4> directions{{
      {+1, 0, &firstRightPieceEncountered},
      {-1, 0, &firstLeftPieceEncountered},
      {0, +1, &firstUpPieceEncountered},
      {0, -1, &firstDownPieceEncountered},
  }};
  return slide::Rays(*this, directions, checkingFreeKill);
}

MaybeGrid Rook::PossibleMoveTowardsKing() {
  const slide::KingLine line = slide::TowardsKing(*this, slide::Lines::Straight, false);
  if (line.end != slide::LineEnd::NotOnLine && line.dx == 0) {
    Board().Log("king in Vertical");
  }
  if (line.end == slide::LineEnd::Edge && line.dy == 0) {
    Board().Log("king in Horizontal");
  }
  return slide::LineToKing(line);
}

MaybeGrid Rook::M_PotentialAttackMoves(const MoveGrid& allowedMoves) {
  const slide::KingLine line = slide::TowardsKing(*this, slide::Lines::Straight, false);
  if (line.end == slide::LineEnd::Edge && line.dy == 0) {
    Board().Log("king in Horizontal");
  }
  return slide::BlockingSquares(line, allowedMoves);
}

bool Rook::M_CanKillKing() {
  return slide::AttacksKing(*this, slide::Lines::Straight);
}
