#include "rules/Pawn.h"

#include <cstdlib>
#include <utility>

void Pawn::OnStart() {
  if (StartX < 0) {
    StartX = static_cast<float>(currentX);
    StartY = static_cast<float>(currentY);
  }
}

bool Pawn::CheckIndex(int x, int y) const {
  return MoveGrid::OnBoard(x, y);
}

bool Pawn::CheckNullPosition(int x, int y) const {
  return CheckIndex(x, y) && Board().IsEmpty(x, y);
}

bool Pawn::CheckPieceType(int x, int y) const {
  if (!CheckIndex(x, y)) {
    return false;
  }
  const ChessPiece* other = Board().At(x, y);
  return other != nullptr && other->m_PieceType == PieceType::Black;
}

bool Pawn::OnStartSquare() const {
  return static_cast<float>(currentX) == StartX && static_cast<float>(currentY) == StartY;
}

bool Pawn::HoldsEnemy(int x, int y) const {
  if (m_PieceType == PieceType::White) {
    return CheckPieceType(x, y);
  }
  return CheckIndex(x, y) && !CheckNullPosition(x, y) && !CheckPieceType(x, y);
}

MoveGrid Pawn::PossibleMove(bool checkingFreeKill) {
  MoveGrid grid;
  if (!OnStartSquare()) {
    OffStart(grid);
  } else if (m_PieceType == PieceType::White) {
    WhiteOnStart(grid, checkingFreeKill);
  } else {
    BlackOnStart(grid);
  }
  return grid;
}

void Pawn::WhiteOnStart(MoveGrid& grid, bool checkingFreeKill) const {
  const int x = currentX;
  const int y = currentY;
  for (const auto& [dx, dy] : {std::pair{0, 1}, std::pair{1, 0}}) {
    if (CheckNullPosition(x + dx, y + dy)) {
      grid(x + dx, y + dy) = true;
      if (CheckNullPosition(x + 2 * dx, y + 2 * dy)) {
        grid(x + 2 * dx, y + 2 * dy) = true;
      }
    }
  }
  for (const auto& [cx, cy] :
       {std::pair{x + 1, y + 1}, std::pair{x - 1, y + 1}, std::pair{x + 1, y - 1}}) {
    if (checkingFreeKill ? CheckIndex(cx, cy) : HoldsEnemy(cx, cy)) {
      grid(cx, cy) = true;
    }
  }
}

void Pawn::BlackOnStart(MoveGrid& grid) const {
  const int x = currentX;
  const int y = currentY;
  for (const auto& [dx, dy] : {std::pair{0, -1}, std::pair{-1, 0}}) {
    if (CheckNullPosition(x + dx, y + dy)) {
      grid(x + dx, y + dy) = true;
      if (CheckNullPosition(x + 2 * dx, y + 2 * dy)) {
        grid(x + 2 * dx, y + 2 * dy) = true;
      }
    }
  }
  for (const auto& [cx, cy] :
       {std::pair{x - 1, y + 1}, std::pair{x - 1, y - 1}, std::pair{x + 1, y - 1}}) {
    if (HoldsEnemy(cx, cy)) {
      grid(cx, cy) = true;
    }
  }
}

void Pawn::OffStart(MoveGrid& grid) const {
  // Colour-relative: "along" is up for white and down for black, "across" right or left.
  const bool white = m_PieceType == PieceType::White;
  const int f = white ? +1 : -1;
  const bool along = white ? up : down;
  const bool across = white ? right : left;
  const int x = currentX;
  const int y = currentY;
  struct Rule {
    int x, y;
    bool capture;  // else a step onto an empty square
    bool open;
  };
  const Rule rules[] = {
      {x - f, y + f, true, along},  {x + f, y + f, true, along || across},
      {x + f, y - f, true, across}, {x, y + f, false, along},
      {x + f, y, false, across},
  };
  for (const Rule& r : rules) {
    if (r.open && (r.capture ? HoldsEnemy(r.x, r.y) : CheckNullPosition(r.x, r.y))) {
      grid(r.x, r.y) = true;
    }
  }
}

bool Pawn::KingAdjacentDiagonally(int& kx, int& ky) const {
  const ChessPiece* king = Board().KingToMove();
  if (king == nullptr) {
    return false;
  }
  kx = king->currentX;
  ky = king->currentY;
  return std::abs(currentX - kx) == 1 && std::abs(currentY - ky) == 1;
}

MaybeGrid Pawn::PossibleMoveTowardsKing() {
  int kx = 0;
  int ky = 0;
  if (!KingAdjacentDiagonally(kx, ky)) {
    return std::nullopt;
  }
  MoveGrid grid;
  grid.MarkIfOnBoard(kx, ky);
  return grid;
}

bool Pawn::M_CanKillKing() {
  int kx = 0;
  int ky = 0;
  return KingAdjacentDiagonally(kx, ky);
}
