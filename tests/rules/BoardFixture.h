#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "rules/BoardModel.h"
#include "rules/ChessPiece.h"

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

  static MoveGrid Grid(std::initializer_list<std::pair<int, int>> squares) {
    MoveGrid g;
    for (auto [x, y] : squares) {
      g(x, y) = true;
    }
    return g;
  }

  static std::set<std::pair<int, int>> Marked(const MoveGrid& g) {
    std::set<std::pair<int, int>> out;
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
