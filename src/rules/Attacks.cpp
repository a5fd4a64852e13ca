#include "rules/Attacks.h"

#include <cassert>
#include <cstdlib>
#include <vector>

#include "rules/AttackFactors.h"

namespace rules {
namespace {

constexpr int kRookDirections[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int kBishopDirections[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

bool OnBoard(int x, int y) {
  return x >= 0 && x < 8 && y >= 0 && y < 8;
}

// The squares a slider on `square` reaches, walking each direction until the
// first occupied square (included) or the edge.
Bitboard WalkRays(int square, const int (*directions)[2], Bitboard occupied) {
  Bitboard reach = 0;
  for (int d = 0; d < 4; ++d) {
    const int dx = directions[d][0];
    const int dy = directions[d][1];
    for (int x = XOf(square) + dx, y = YOf(square) + dy; OnBoard(x, y); x += dx, y += dy) {
      reach |= Bit(SquareAt(x, y));
      if (occupied & Bit(SquareAt(x, y))) {
        break;
      }
    }
  }
  return reach;
}

// The occupancy bits that can change a slider's reach: its rays without the
// last square of each, which nothing lies behind.
Bitboard RelevantMask(int square, const int (*directions)[2]) {
  Bitboard mask = 0;
  for (int d = 0; d < 4; ++d) {
    const int dx = directions[d][0];
    const int dy = directions[d][1];
    for (int x = XOf(square) + dx, y = YOf(square) + dy; OnBoard(x + dx, y + dy);
         x += dx, y += dy) {
      mask |= Bit(SquareAt(x, y));
    }
  }
  return mask;
}

}  // namespace

const Attacks Attacks::instance_;

Attacks::Attacks() {
  for (int s = 0; s < 64; ++s) {
    const int x = XOf(s);
    const int y = YOf(s);
    for (int dx = -2; dx <= 2; ++dx) {
      for (int dy = -2; dy <= 2; ++dy) {
        if (!OnBoard(x + dx, y + dy)) {
          continue;
        }
        const Bitboard to = Bit(SquareAt(x + dx, y + dy));
        const int ax = std::abs(dx);
        const int ay = std::abs(dy);
        if (ax + ay == 3 && ax != 0 && ay != 0) {
          knight_[s] |= to;
        }
        if (ax <= 1 && ay <= 1 && ax + ay > 0) {
          king_[s] |= to;
        }
        if (ax == 1 && ay == 1) {
          diagonal_[s] |= to;
        }
      }
    }
    rookReach_[s] = WalkRays(s, kRookDirections, 0);
    bishopReach_[s] = WalkRays(s, kBishopDirections, 0);
  }

  for (int a = 0; a < 64; ++a) {
    for (const auto* directions : {kRookDirections, kBishopDirections}) {
      for (int d = 0; d < 4; ++d) {
        const int dx = directions[d][0];
        const int dy = directions[d][1];
        Bitboard passed = 0;
        for (int x = XOf(a) + dx, y = YOf(a) + dy; OnBoard(x, y); x += dx, y += dy) {
          const int b = SquareAt(x, y);
          between_[a][b] = passed;
          for (int bx = x + dx, by = y + dy; OnBoard(bx, by); bx += dx, by += dy) {
            beyond_[a][b] |= Bit(SquareAt(bx, by));
          }
          passed |= Bit(b);
        }
      }
    }
  }

  int offset = 0;
  BuildSlider(rook_, kRookFactors, kRookDirections, offset);
  BuildSlider(bishop_, kBishopFactors, kBishopDirections, offset);
  assert(offset == kTableSize);
}

void Attacks::BuildSlider(std::array<Magic, 64>& magics, const std::array<Bitboard, 64>& factors,
                          const int (*directions)[2], int& offset) {
  std::vector<bool> filled;
  for (int s = 0; s < 64; ++s) {
    Magic& m = magics[s];
    m.mask = RelevantMask(s, directions);
    m.factor = factors[s];
    m.shift = 64 - Count(m.mask);
    m.offset = offset;
    const int size = 1 << Count(m.mask);
    offset += size;
    filled.assign(size, false);
    // Every subset of the mask, by the carry-rippler walk.
    Bitboard subset = 0;
    do {
      const int slot = Index(m, subset);
      const Bitboard reach = WalkRays(s, directions, subset);
      Bitboard& entry = table_[m.offset + slot];
      assert(!filled[slot] || entry == reach);
      entry = reach;
      filled[slot] = true;
      subset = (subset - m.mask) & m.mask;
    } while (subset != 0);
  }
}

}  // namespace rules
