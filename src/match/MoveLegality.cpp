#include "match/MoveLegality.h"

#include <array>
#include <cassert>
#include <cstddef>

#include "rules/Castling.h"
#include "rules/ChessPiece.h"
#include "rules/King.h"
#include "rules/Rook.h"

namespace {

// Grid entries changed for one trial, put back in reverse order when it goes out
// of scope, so that no return path can leave a piece lifted or misplaced. Only
// m_Piece changes: the trials never touch a piece's own coordinates.
class TrialEdits {
 public:
  explicit TrialEdits(BoardModel& board) : board_(board) {}
  ~TrialEdits() {
    for (std::size_t i = count_; i-- > 0;) {
      board_.m_Piece[saved_[i].x][saved_[i].y] = saved_[i].piece;
    }
  }
  TrialEdits(const TrialEdits&) = delete;
  TrialEdits& operator=(const TrialEdits&) = delete;

  // Puts `piece` (or nothing) on (x, y), remembering what stood there.
  void Put(int x, int y, ChessPiece* piece) {
    assert(count_ < saved_.size());
    saved_[count_++] = {x, y, board_.m_Piece[x][y]};
    board_.m_Piece[x][y] = piece;
  }

 private:
  struct Saved {
    int x = 0;
    int y = 0;
    ChessPiece* piece = nullptr;
  };
  BoardModel& board_;
  std::array<Saved, 4> saved_{};  // a castling trial changes four squares
  std::size_t count_ = 0;
};

// The rook that castling onto (x, y) would move, with where it goes; null when
// (x, y) is no castling square of this king.
Rook* CastlingRook(const BoardModel& board, const ChessPiece& king, int x, int y,
                   const CastlingRoute*& route) {
  // Every template's class agrees with its m_CharacterType, and reading the
  // field is far cheaper than a cast on this path, which every trial takes.
  if (king.m_CharacterType != CharacterType::King || static_cast<const King&>(king).isMove) {
    return nullptr;
  }
  const CastlingRoute* r = FindCastlingRoute(king.currentX, king.currentY, x, y);
  if (r == nullptr) {
    return nullptr;
  }
  ChessPiece* partner = board.At(r->rookX, r->rookY);
  if (partner == nullptr || partner->m_CharacterType != CharacterType::Rook) {
    return nullptr;
  }
  auto* rook = static_cast<Rook*>(partner);
  if (rook->isMove) {
    return nullptr;
  }
  route = r;
  return rook;
}

bool IsKing(const ChessPiece& piece) {
  return piece.m_CharacterType == CharacterType::King;
}

}  // namespace

MoveGrid& MoveLegality::PossibleKingMove(MoveGrid& allowedmove) {
  ChessPiece* king = board_.KingToMove();
  if (king == nullptr) {
    return allowedmove;
  }
  const PieceType side = board_.SideToMove();
  for (int x = 0; x < MoveGrid::kSize; ++x) {
    for (int y = 0; y < MoveGrid::kSize; ++y) {
      if (!allowedmove(x, y)) {
        continue;
      }
      // The king goes onto the trial square in the grid only: its own square is
      // left empty, so a line through it reaches the squares behind.
      TrialEdits trial(board_);
      trial.Put(king->currentX, king->currentY, nullptr);
      trial.Put(x, y, king);
      // Castling moves the rook too; trying the square with the rook still at home
      // would hide a line that the rook's move opens onto the king. Like the king,
      // the rook moves in the grid only: the enemy walks read m_Piece, not its
      // coordinates.
      const CastlingRoute* route = nullptr;
      if (Rook* rook = CastlingRook(board_, *king, x, y, route)) {
        trial.Put(route->rookX, route->rookY, nullptr);
        trial.Put(route->rookToX, route->rookToY, rook);
      }
      for (ChessPiece* piece : board_.m_ActivePieces) {
        if (piece->m_PieceType != side && piece->PossibleMove(false)(x, y)) {
          allowedmove(x, y) = false;
        }
      }
    }
  }
  return allowedmove;
}

MaybeGrid MoveLegality::M_AllowedMovesInPotentialAttack(ChessPiece& currentPiece,
                                                        const MoveGrid& allowedMoves) {
  const PieceType side = board_.SideToMove();
  TrialEdits lifted(board_);
  lifted.Put(currentPiece.currentX, currentPiece.currentY, nullptr);

  const auto attacks = [&](ChessPiece& piece) {
    return piece.m_PieceType != side && !IsKing(piece) && piece.M_CanKillKing();
  };
  for (ChessPiece* attacker : board_.m_ActivePieces) {
    if (!attacks(*attacker)) {
      continue;
    }
    MaybeGrid grid = attacker->M_PotentialAttackMoves(allowedMoves);
    if (!grid) {
      continue;  // its line is blocked after all
    }
    if (const ChessPiece* king = board_.KingToMove()) {
      (*grid)(king->currentX, king->currentY) = false;
    }
    (*grid)(currentPiece.currentX, currentPiece.currentY) = false;
    if (allowedMoves(attacker->currentX, attacker->currentY)) {
      (*grid)(attacker->currentX, attacker->currentY) = true;
    }
    for (ChessPiece* other : board_.m_ActivePieces) {
      if (other != attacker && attacks(*other)) {
        return MoveGrid{};  // two attackers: only the king can answer
      }
    }
    return grid;
  }
  return std::nullopt;
}

bool MoveLegality::M_Draw() const {
  int count = 0;
  for (const ChessPiece* piece : board_.m_ActivePieces) {
    if (piece->m_PieceType == board_.SideToMove()) {
      ++count;
    }
  }
  return count == 1;
}

MoveGrid MoveLegality::LegalSquares(ChessPiece& piece) {
  MoveGrid grid = piece.PossibleMove(false);
  if (IsKing(piece)) {
    PossibleKingMove(grid);
  } else if (MaybeGrid restricted = M_AllowedMovesInPotentialAttack(piece, grid)) {
    grid = *restricted;
  }
  return grid;
}

bool MoveLegality::SideToMoveHasAMove() {
  const PieceType side = board_.SideToMove();
  for (std::size_t i = 0; i < board_.m_ActivePieces.size(); ++i) {
    ChessPiece& piece = *board_.m_ActivePieces[i];
    if (piece.m_PieceType != side) {
      continue;
    }
    board_.allowedMoves = LegalSquares(piece);
    if (board_.allowedMoves.Any()) {
      return true;
    }
  }
  return false;
}
