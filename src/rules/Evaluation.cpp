#include "rules/Evaluation.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "rules/Attacks.h"

namespace rules {
namespace {

constexpr std::array<int, 6> kValue = {0, 950, 320, 330, 500, 100};  // by CharacterType
// Bonus of a pawn by the squares it still has to go along its best axis.
constexpr std::array<int, 8> kPawnToGo = {0, 110, 60, 30, 14, 5, 0, 0};
// Per square a piece reaches (knight, bishop, rook, queen), over a base.
constexpr std::array<int, 6> kMobility = {0, 2, 4, 4, 3, 0};
constexpr std::array<int, 6> kMobilityBase = {0, 12, 4, 6, 6, 0};

// Squares to go to the nearer promotion line the pawn may still head for.
int PawnToGo(const Position& p, PieceType side, int square) {
  const int x = XOf(square);
  const int y = YOf(square);
  const int alongX = side == PieceType::White ? 7 - x : x;
  const int alongY = side == PieceType::White ? 7 - y : y;
  switch (p.PawnStateAt(square)) {
    case PawnState::AxisX:
      return alongX;
    case PawnState::AxisY:
      return alongY;
    default:
      return std::min(alongX, alongY);
  }
}

int Chebyshev(int a, int b) {
  return std::max(std::abs(XOf(a) - XOf(b)), std::abs(YOf(a) - YOf(b)));
}

struct SideTerms {
  int material = 0;
  int positional = 0;
  int nonPawn = 0;  // material besides pawns and the king
};

SideTerms Terms(const Position& p, PieceType side) {
  const Attacks& at = Attacks::Get();
  const PieceType other = Opposite(side);
  const Bitboard own = p.Pieces(side);
  const Bitboard occupied = p.Occupied();
  const int king = p.KingSquare(side);
  const int enemyKing = p.KingSquare(other);
  SideTerms t;
  for (Bitboard b = own & p.Pieces(CharacterType::Pawn); b;) {
    t.material += kValue[static_cast<int>(CharacterType::Pawn)];
    t.positional += kPawnToGo[PawnToGo(p, side, PopLowest(b))];
  }
  const Bitboard nearEnemyKing = enemyKing == kNoSquare ? 0 : at.King(enemyKing);
  for (CharacterType kind :
       {CharacterType::Knight, CharacterType::Bishop, CharacterType::Rook, CharacterType::Queen}) {
    const int k = static_cast<int>(kind);
    for (Bitboard b = own & p.Pieces(kind); b;) {
      const int s = PopLowest(b);
      t.material += kValue[k];
      t.nonPawn += kValue[k];
      Bitboard reach = 0;
      switch (kind) {
        case CharacterType::Knight:
          reach = at.Knight(s);
          break;
        case CharacterType::Bishop:
          reach = at.Bishop(s, occupied);
          break;
        case CharacterType::Rook:
          reach = at.Rook(s, occupied);
          break;
        default:
          reach = at.Rook(s, occupied) | at.Bishop(s, occupied);
          break;
      }
      t.positional += kMobility[k] * (Count(reach & ~own) - kMobilityBase[k]);
      // Pieces that reach the enemy king's ring press on it.
      if (reach & nearEnemyKing) {
        t.positional += 6;
      }
    }
  }
  if (king != kNoSquare) {
    // Shelter: own pieces round the king, a pawn most of all.
    const Bitboard ring = at.King(king);
    t.positional += 6 * Count(ring & own) + 6 * Count(ring & p.Pieces(side, CharacterType::Pawn));
    // Enemy pawns check from any diagonal, also from behind: those close to
    // the king's ring are a standing threat.
    const Bitboard enemyPawns = p.Pieces(other, CharacterType::Pawn);
    Bitboard checkSquares = 0;
    for (Bitboard r = ring; r;) {
      checkSquares |= at.DiagonalNeighbours(PopLowest(r));
    }
    t.positional -= 8 * Count(checkSquares & enemyPawns);
  }
  return t;
}

// The enemy king's room: with little left to defend it, fewer squares for it
// bring a side without moves, a win, nearer.
int HemmingIn(const Position& p, PieceType strong) {
  const PieceType weak = Opposite(strong);
  const int king = p.KingSquare(weak);
  const int ownKing = p.KingSquare(strong);
  if (king == kNoSquare) {
    return 0;
  }
  const Attacks& at = Attacks::Get();
  const int room = Count(at.King(king) & ~p.Pieces(weak));
  const int centre = std::max(std::abs(2 * XOf(king) - 7), std::abs(2 * YOf(king) - 7));
  const int close = ownKing == kNoSquare ? 0 : 7 - Chebyshev(king, ownKing);
  return 10 * (8 - room) + 6 * centre + 4 * close;
}

}  // namespace

int Evaluation::PieceValue(CharacterType kind) {
  return kValue[static_cast<int>(kind)];
}

int Evaluation::Evaluate(const Position& p) {
  const PieceType us = p.SideToMove();
  const PieceType them = Opposite(us);
  const SideTerms mine = Terms(p, us);
  const SideTerms theirs = Terms(p, them);
  int score = mine.material - theirs.material + mine.positional - theirs.positional;
  const int lead = mine.material - theirs.material;
  if (lead >= 300 && theirs.nonPawn <= 500) {
    score += HemmingIn(p, us);
  } else if (-lead >= 300 && mine.nonPawn <= 500) {
    score -= HemmingIn(p, them);
  }
  return score + 10;  // the move in hand
}

}  // namespace rules
