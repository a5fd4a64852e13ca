#pragma once

#include "rules/Position.h"

namespace rules {

// Hand-made judgement of a quiet position, in hundredths of a pawn, from the
// side to move's view: material, how far each pawn has to go to either of its
// promotion lines, the pieces' mobility, the king's shelter in its corner and
// the enemy pawns that can check it from any diagonal, and, for a side far
// ahead, hemming in the enemy king, since a side with no move left loses.
class Evaluation {
 public:
  static int Evaluate(const Position& position);
  static int PieceValue(CharacterType kind);
};

}  // namespace rules
