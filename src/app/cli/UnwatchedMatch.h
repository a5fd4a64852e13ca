#pragma once

#include <array>

#include "match/Notation.h"

class ChessPiece;
class GamePlayManager;

// Helpers for the rules tool's matches that nobody watches: self-play, and
// Classic's games in `match`.
using PieceGrid = std::array<std::array<ChessPiece*, 8>, 8>;

// Its pieces need not glide and no camera need cast the touch ray each frame;
// the match itself (rules, the computer, its routines and both clocks) is left
// exactly as it is. Again after every move: promotions bring new pieces.
void StillPresentation(GamePlayManager& gm);

// The computer's move, read back from the records of the move that passed the
// turn (the piece's own record comes first) and from the board `before` it: a
// pawn that left the board promoted.
BoardMove ComputerMoveOf(const GamePlayManager& gm, const PieceGrid& before);
