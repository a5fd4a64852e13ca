#pragma once

#include "rules/BoardModel.h"
#include "rules/MoveGrid.h"
#include "rules/PieceTypes.h"

class PieceHost;  // the scene-side owner of a piece; opaque to the rules

// A piece on the board. The four queries read the board model and never move a
// piece or change m_Piece; a piece may update its own bookkeeping while answering.
class ChessPiece {
 public:
  ChessPiece(PieceType type, CharacterType character)
      : m_PieceType(type), m_CharacterType(character) {}
  virtual ~ChessPiece() = default;
  ChessPiece(const ChessPiece&) = delete;
  ChessPiece& operator=(const ChessPiece&) = delete;

  const PieceType m_PieceType;
  const CharacterType m_CharacterType;

  int currentX = 0;  // the piece's square; whoever moves it updates m_Piece too
  int currentY = 0;
  void SetPosition(int x, int y);

  // Squares reachable by this piece's own movement, ignoring its king's safety.
  // checkingFreeKill also marks the own-colour pieces it guards (not every kind).
  virtual MoveGrid PossibleMove(bool checkingFreeKill);
  // The line from this piece to the king to move, ending on the king's square;
  // none when that line is blocked (or, for leapers, when out of reach).
  virtual MaybeGrid PossibleMoveTowardsKing();
  // Those squares of allowedMoves that would block this piece's line to the king;
  // none when the line is already blocked. Leapers cannot be blocked: empty grid.
  virtual MaybeGrid M_PotentialAttackMoves(const MoveGrid& allowedMoves);
  // Whether this piece attacks the king to move; sliders look through m_SelectedPiece.
  virtual bool M_CanKillKing();
  // Called once when the piece's scene object starts, after its square is set.
  virtual void OnStart() {}

  void AttachBoard(BoardModel* board) { board_ = board; }
  BoardModel& Board() const;
  void SetHost(PieceHost* host) { host_ = host; }
  PieceHost* Host() const { return host_; }

 private:
  BoardModel* board_ = nullptr;
  PieceHost* host_ = nullptr;
};
