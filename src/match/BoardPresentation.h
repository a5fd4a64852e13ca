#pragma once

#include "engine/Math.h"

class ChessPiece;
class GamePlayManager;
class SmoothMovement;
struct CommittedMove;

// What the board shows of a match, apart from its rules: the pieces' objects
// made from their templates, their glide to a new square, a pawn turning to
// the axis it chose, and the rows of captured pieces beside the board.
class BoardPresentation {
 public:
  explicit BoardPresentation(GamePlayManager& match) : match_(match) {}

  // Makes the object of a piece from template `index` on (x, y), as a child
  // of the match; null for an index or square out of range.
  ChessPiece* Spawn(int index, int x, int y);
  // Follows a committed move: its pieces glide to their squares, a replayed
  // pawn turns as the mover's did, the captured rows are laid out again.
  void Follow(const CommittedMove& move);
  // The piece heads for the centre of (x, y), slower the farther it goes;
  // with `afterTurn` a pawn still turning to its axis sets off once it faces it.
  void Glide(ChessPiece& piece, int x, int y, bool afterTurn);
  // The pawn's first straight move from `from` to `to`: it turns to face its
  // way. Returns the turn, which the online message carries.
  engine::Quaternion FacePawnAxis(ChessPiece& pawn, const engine::Vector3& from,
                                  const engine::Vector3& to);
  // Lays the captured pieces out beside the board in columns of ten.
  void LayOutCaptured();

  static SmoothMovement* MovementOf(const ChessPiece& piece);

 private:
  GamePlayManager& match_;
};
