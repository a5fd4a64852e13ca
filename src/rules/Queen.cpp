#include "rules/Queen.h"

#include <array>

#include "rules/SlidingWalk.h"

MoveGrid Queen::PossibleMove(bool) {
  static constexpr std::array<slide::Direction, 8> kDirections{{
      {+1, 0},
      {-1, 0},
      {0, +1},
      {0, -1},
      {-1, +1},
      {+1, +1},
      {-1, -1},
      {+1, -1},
  }};
  return slide::Rays(*this, kDirections, /*checkingFreeKill=*/false);
}

MaybeGrid Queen::PossibleMoveTowardsKing() {
  return slide::LineToKing(slide::TowardsKing(*this, slide::Lines::Both, false));
}

MaybeGrid Queen::M_PotentialAttackMoves(const MoveGrid& allowedMoves) {
  return slide::BlockingSquares(slide::TowardsKing(*this, slide::Lines::Both, false), allowedMoves);
}

bool Queen::M_CanKillKing() {
  return slide::AttacksKing(*this, slide::Lines::Both);
}
