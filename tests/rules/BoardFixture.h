#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rules/Bishop.h"
#include "rules/BoardModel.h"
#include "rules/ChessPiece.h"
#include "rules/King.h"
#include "rules/Knight.h"
#include "rules/Pawn.h"
#include "rules/Queen.h"
#include "rules/Rook.h"

inline constexpr PieceType W = PieceType::White;
inline constexpr PieceType B = PieceType::Black;

using Squares = std::set<std::pair<int, int>>;

// A piece to put on the board: kind letter (K Q N B R P), colour, square.
struct Spot {
  char kind;
  PieceType colour;
  int x;
  int y;
};

// A small board for rules tests: place a few pieces, choose the side to move,
// then ask a piece its queries.
class BoardFixture : public ::testing::Test {
 protected:
  BoardFixture() {
    board.log = [this](std::string_view line) { logLines.emplace_back(line); };
  }

  template <class Piece, class... Args>
  Piece* Place(PieceType colour, int x, int y, Args&&... args) {
    auto piece = std::make_unique<Piece>(colour, std::forward<Args>(args)...);
    Piece* raw = piece.get();
    raw->AttachBoard(&board);
    raw->SetPosition(x, y);
    board.m_Piece[x][y] = raw;
    board.m_ActivePieces.push_back(raw);
    if (raw->m_CharacterType == CharacterType::King) {
      (colour == PieceType::White ? board.m_WhiteKing : board.m_BlackKing) = raw;
    }
    raw->OnStart();
    owned.push_back(std::move(piece));
    return raw;
  }

  ChessPiece* Place(const Spot& s) {
    switch (s.kind) {
      case 'K':
        return Place<King>(s.colour, s.x, s.y);
      case 'Q':
        return Place<Queen>(s.colour, s.x, s.y);
      case 'N':
        return Place<Knight>(s.colour, s.x, s.y);
      case 'B':
        return Place<Bishop>(s.colour, s.x, s.y);
      case 'R':
        return Place<Rook>(s.colour, s.x, s.y);
      case 'P':
        return Place<Pawn>(s.colour, s.x, s.y);
    }
    ADD_FAILURE() << "unknown piece kind " << s.kind;
    return nullptr;
  }

  void PlaceAll(const std::vector<Spot>& spots) {
    for (const Spot& s : spots) {
      Place(s);
    }
  }

  // The corner set-up, in spawning order.
  void PlaceStartingPosition() {
    PlaceAll({{'K', W, 0, 0}, {'Q', W, 1, 1}, {'N', W, 0, 1}, {'N', W, 1, 0}, {'B', W, 0, 2},
              {'B', W, 2, 0}, {'R', W, 0, 3}, {'R', W, 3, 0}, {'P', W, 1, 2}, {'P', W, 2, 1},
              {'P', W, 3, 3}, {'P', W, 0, 4}, {'P', W, 1, 3}, {'P', W, 2, 2}, {'P', W, 3, 1},
              {'P', W, 4, 0}, {'K', B, 7, 7}, {'Q', B, 6, 6}, {'N', B, 6, 7}, {'N', B, 7, 6},
              {'B', B, 5, 7}, {'B', B, 7, 5}, {'R', B, 4, 7}, {'R', B, 7, 4}, {'P', B, 5, 6},
              {'P', B, 6, 5}, {'P', B, 4, 4}, {'P', B, 3, 7}, {'P', B, 4, 6}, {'P', B, 5, 5},
              {'P', B, 6, 4}, {'P', B, 7, 3}});
  }

  template <class Piece = ChessPiece>
  Piece* At(int x, int y) {
    auto* p = dynamic_cast<Piece*>(board.m_Piece[x][y]);
    EXPECT_NE(p, nullptr) << "no such piece on (" << x << ", " << y << ")";
    return p;
  }

  // Takes a piece off its square without forgetting it, as the legality tests do.
  void Lift(ChessPiece* p) { board.m_Piece[p->currentX][p->currentY] = nullptr; }

  // Empties the board for the next case of a table.
  void Reset() {
    board.m_Piece = {};
    board.m_ActivePieces.clear();
    board.m_WhiteKing = nullptr;
    board.m_BlackKing = nullptr;
    board.m_SelectedPiece = nullptr;
    logLines.clear();
    owned.clear();
    turn = PieceType::White;
  }

  static MoveGrid Grid(std::initializer_list<std::pair<int, int>> squares) {
    MoveGrid g;
    for (auto [x, y] : squares) {
      g(x, y) = true;
    }
    return g;
  }

  static Squares Marked(const MoveGrid& g) {
    Squares out;
    for (int x = 0; x < 8; ++x) {
      for (int y = 0; y < 8; ++y) {
        if (g(x, y)) {
          out.emplace(x, y);
        }
      }
    }
    return out;
  }

  PieceType turn = PieceType::White;
  BoardModel board{turn};
  std::vector<std::string> logLines;
  std::vector<std::unique_ptr<ChessPiece>> owned;
};
