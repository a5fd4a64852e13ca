#pragma once

#include <array>
#include <functional>
#include <string_view>
#include <vector>

#include "rules/MoveGrid.h"
#include "rules/PieceTypes.h"

class ChessPiece;

// The state every rule reads: what stands where, the kings, the selection and
// whose turn it is. The match controller owns it; pieces hold a pointer to it,
// so the rules never need to know about scenes.
struct BoardModel {
  // The side to move lives with the turn manager; the model only reads it.
  explicit BoardModel(const PieceType& sideToMove) : turn(&sideToMove) {}

  std::array<std::array<ChessPiece*, 8>, 8> m_Piece{};  // [x][y], null when empty
  std::vector<ChessPiece*> m_ActivePieces;              // spawn order, promotions appended
  ChessPiece* m_WhiteKing = nullptr;
  ChessPiece* m_BlackKing = nullptr;
  ChessPiece* m_SelectedPiece = nullptr;
  MoveGrid allowedMoves;

  // Where pieces write their log lines; empty means discard.
  std::function<void(std::string_view)> log;

  PieceType SideToMove() const { return *turn; }
  // The king every piece query is relative to: that of the side to move.
  ChessPiece* KingToMove() const;
  ChessPiece* At(int x, int y) const { return m_Piece[x][y]; }
  bool IsEmpty(int x, int y) const { return m_Piece[x][y] == nullptr; }
  void Log(std::string_view line) const;

 private:
  const PieceType* turn;
};
