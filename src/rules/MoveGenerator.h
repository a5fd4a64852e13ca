#pragma once

#include <cstdint>
#include <optional>

#include "rules/Bitboard.h"
#include "rules/Move.h"
#include "rules/MoveList.h"
#include "rules/Position.h"

namespace rules {

// The legal moves of the side to move, exactly as the match's selection offers
// them: the pieces' own squares, the king kept off attacked squares (lifted
// from its own, a castling rook moved for the trial), any other piece held to
// the line of a single attacker of its king (pinning or checking; a pawn on
// any diagonal next to the king counts as one), none against two.
class MoveGenerator {
 public:
  static void LegalMoves(const Position& position, MoveList& out);
  // As many as LegalMoves lists, without listing them.
  static std::uint64_t CountLegalMoves(const Position& position);

  // The search that follows every move in the match: whether the side to move
  // has a legal move while the sliders of the side that moved look through the
  // piece that moved last. It can find none where LegalMoves lists some.
  static bool HasMoveAfterLastMove(const Position& position);
  // Whether looking through the last mover can change that answer: a slider of
  // its side stands behind it on a line to the king of the side to move. When
  // not, the search finds a move exactly when LegalMoves lists one.
  static bool LastMoverMatters(const Position& position);
  // The search itself, piece by piece, for when the last mover matters.
  static bool HasMoveLookingThroughLastMover(const Position& position);

  // Plays `move` when it is legal here, for moves that come from outside (a
  // peer's message, a file); none, and the position untouched, otherwise. A
  // pawn reaching its last line may become any piece but a king, as the match
  // lets a promotion choose; any other move must not name a piece.
  static std::optional<MoveEffect> PlayIfLegal(Position& position, Move move);

  // The pieces other than the king that attack the king of the side to move.
  static Bitboard Checkers(const Position& position);
};

}  // namespace rules
