#include "rules/SlidingWalk.h"

#include <cstdlib>

namespace slide {
namespace {

int Sign(int v) {
  return (v > 0) - (v < 0);
}

bool OnLine(Lines lines, int dx, int dy) {
  if (dx == 0 && dy == 0) {
    return false;  // the piece's own square is no line
  }
  const bool straight = dx == 0 || dy == 0;
  const bool diagonal = std::abs(dx) == std::abs(dy);
  switch (lines) {
    case Lines::Straight:
      return straight;
    case Lines::Diagonal:
      return diagonal;
    case Lines::Both:
      return straight || diagonal;
  }
  return false;
}

}  // namespace

MoveGrid Rays(const ChessPiece& piece, std::span<const Direction> directions,
              bool checkingFreeKill) {
  const BoardModel& board = piece.Board();
  MoveGrid grid;
  for (const Direction& d : directions) {
    for (int x = piece.currentX + d.dx, y = piece.currentY + d.dy; MoveGrid::OnBoard(x, y);
         x += d.dx, y += d.dy) {
      const ChessPiece* other = board.At(x, y);
      if (other == nullptr) {
        grid(x, y) = true;
        continue;
      }
      if (checkingFreeKill) {
        if (d.firstPieceEncountered == nullptr || !*d.firstPieceEncountered) {
          grid(x, y) = true;
          if (d.firstPieceEncountered != nullptr) {
            *d.firstPieceEncountered = true;
          }
        }
      } else if (other->m_PieceType != piece.m_PieceType) {
        grid(x, y) = true;
      }
      break;
    }
  }
  return grid;
}

KingLine TowardsKing(const ChessPiece& piece, Lines lines, bool lookThroughSelected) {
  const BoardModel& board = piece.Board();
  KingLine line;
  const ChessPiece* king = board.KingToMove();
  if (king == nullptr) {
    return line;
  }
  line.kingX = king->currentX;
  line.kingY = king->currentY;
  const int offX = line.kingX - piece.currentX;
  const int offY = line.kingY - piece.currentY;
  if (!OnLine(lines, offX, offY)) {
    return line;
  }
  line.dx = Sign(offX);
  line.dy = Sign(offY);

  const ChessPiece* selected = lookThroughSelected ? board.m_SelectedPiece : nullptr;
  line.end = LineEnd::Edge;
  for (int x = piece.currentX + line.dx, y = piece.currentY + line.dy; MoveGrid::OnBoard(x, y);
       x += line.dx, y += line.dy) {
    const bool passed = selected != nullptr && x == selected->currentX && y == selected->currentY;
    if (board.IsEmpty(x, y) || passed) {
      line.emptySquares(x, y) = true;
      continue;
    }
    line.end = (x == line.kingX && y == line.kingY) ? LineEnd::ReachedKing : LineEnd::Blocked;
    break;
  }
  return line;
}

MaybeGrid LineToKing(const KingLine& line) {
  switch (line.end) {
    case LineEnd::NotOnLine:
      return MoveGrid{};
    case LineEnd::Blocked:
      return std::nullopt;
    case LineEnd::Edge:
      return line.emptySquares;
    case LineEnd::ReachedKing: {
      MoveGrid grid = line.emptySquares;
      grid(line.kingX, line.kingY) = true;
      return grid;
    }
  }
  return std::nullopt;
}

MaybeGrid BlockingSquares(const KingLine& line, const MoveGrid& allowedMoves) {
  MaybeGrid full = LineToKing(line);
  if (!full) {
    return std::nullopt;
  }
  MoveGrid grid;
  for (int x = 0; x < MoveGrid::kSize; ++x) {
    for (int y = 0; y < MoveGrid::kSize; ++y) {
      grid(x, y) = (*full)(x, y) && allowedMoves(x, y);
    }
  }
  return grid;
}

bool AttacksKing(const ChessPiece& piece, Lines lines) {
  return TowardsKing(piece, lines, /*lookThroughSelected=*/true).end == LineEnd::ReachedKing;
}

}  // namespace slide
