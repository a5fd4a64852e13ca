#include "rules/Knight.h"

#include <array>
#include <cstdlib>

namespace {

struct Jump {
  std::string_view label;
  int dx;
  int dy;
  bool Knight::*flag;
};

constexpr std::array<Jump, 8> kJumps{{
    {"UpLeft", -1, +2, &Knight::firstUpLeftPieceEncountered},
    {"UpRight", +1, +2, &Knight::firstUpRightPieceEncountered},
    {"RightUp", +2, +1, &Knight::firstRightUpPieceEncountered},
    {"RightDown", +2, -1, &Knight::firstRightDownPieceEncountered},
    {"LeftUp", -2, +1, &Knight::firstLeftUpPieceEncountered},
    {"LeftDown", -2, -1, &Knight::firstLeftDownPieceEncountered},
    {"DownLeft", -1, -2, &Knight::firstDownLeftPieceEncountered},
    {"DownRight", +1, -2, &Knight::firstDownRightPieceEncountered},
}};

}  // namespace

MoveGrid Knight::PossibleMove(bool checkingFreeKill) {
  for (const Jump& jump : kJumps) {
    this->*jump.flag = false;
  }
  MoveGrid grid;
  for (const Jump& jump : kJumps) {
    KinghtMove(currentX + jump.dx, currentY + jump.dy, grid, checkingFreeKill, jump.label);
  }
  return grid;
}

void Knight::KinghtMove(int x, int y, MoveGrid& r, bool checkKill, std::string_view direction) {
  if (!MoveGrid::OnBoard(x, y)) {
    return;
  }
  const ChessPiece* other = Board().At(x, y);
  if (other == nullptr) {
    r(x, y) = true;
  } else if (checkKill) {
    for (const Jump& jump : kJumps) {
      if (jump.label == direction) {
        if (!(this->*jump.flag)) {
          r(x, y) = true;
        }
        return;
      }
    }
  } else if (other->m_PieceType != m_PieceType) {
    r(x, y) = true;
  }
}

bool Knight::KingInReach(int& kx, int& ky) const {
  const ChessPiece* king = Board().KingToMove();
  if (king == nullptr) {
    return false;
  }
  kx = king->currentX;
  ky = king->currentY;
  const int ax = std::abs(kx - currentX);
  const int ay = std::abs(ky - currentY);
  return (ax == 2 && ay == 1) || (ax == 1 && ay == 2);
}

MaybeGrid Knight::PossibleMoveTowardsKing() {
  int kx = 0;
  int ky = 0;
  if (!KingInReach(kx, ky)) {
    return std::nullopt;
  }
  MoveGrid grid;
  grid.MarkIfOnBoard(kx, ky);
  return grid;
}

bool Knight::M_CanKillKing() {
  int kx = 0;
  int ky = 0;
  return KingInReach(kx, ky);
}
