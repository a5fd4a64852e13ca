#include "rules/Bishop.h"

#include <array>

#include "rules/SlidingWalk.h"

MoveGrid Bishop::PossibleMove(bool checkingFreeKill) {
  firstUpLeftPieceEncountered = false;
  firstUpRightPieceEncountered = false;
  firstDownLeftPieceEncountered = false;
  firstDownRightPieceEncountered = false;
  const std::array<slide::Direction, 4> directions{{
      {-1, +1, &firstUpLeftPieceEncountered},
      {+1, +1, &firstUpRightPieceEncountered},
      {-1, -1, &firstDownLeftPieceEncountered},
      {+1, -1, &firstDownRightPieceEncountered},
  }};
  return slide::Rays(*this, directions, checkingFreeKill);
}

MaybeGrid Bishop::PossibleMoveTowardsKing() {
  return slide::LineToKing(slide::TowardsKing(*this, slide::Lines::Diagonal, false));
}

MaybeGrid Bishop::M_PotentialAttackMoves(const MoveGrid& allowedMoves) {
  return slide::BlockingSquares(slide::TowardsKing(*this, slide::Lines::Diagonal, false),
                                allowedMoves);
}

bool Bishop::M_CanKillKing() {
  return slide::AttacksKing(*this, slide::Lines::Diagonal);
}
