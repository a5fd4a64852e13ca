#pragma once

#include <array>

// The four castlings of the corner set-up: the unmoved king leaves its corner
// two squares along an edge, and the rook from that edge jumps to the square
// the king crossed.
struct CastlingRoute {
  int cornerX, cornerY;  // the unmoved king's square
  int kingX, kingY;      // where castling puts the king
  int rookX, rookY;      // the rook's square
  int rookToX, rookToY;  // and where castling puts it
};

inline constexpr std::array<CastlingRoute, 4> kCastlingRoutes{{
    {0, 0, 0, 2, 0, 3, 0, 1},
    {0, 0, 2, 0, 3, 0, 1, 0},
    {7, 7, 7, 5, 7, 4, 7, 6},
    {7, 7, 5, 7, 4, 7, 6, 7},
}};

// The castling that takes a king from (fromX, fromY) to (toX, toY), or null.
inline const CastlingRoute* FindCastlingRoute(int fromX, int fromY, int toX, int toY) {
  for (const CastlingRoute& r : kCastlingRoutes) {
    if (r.cornerX == fromX && r.cornerY == fromY && r.kingX == toX && r.kingY == toY) {
      return &r;
    }
  }
  return nullptr;
}
