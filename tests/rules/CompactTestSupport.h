#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "BoardFixture.h"
#include "rules/BoardPosition.h"
#include "rules/MoveGenerator.h"
#include "support/PositionText.h"

// Squares and moves as text ("d4", "d4d5", "a7a8q"), for reading tables of cases.
inline int Sq(const std::string& name) {
  return rules::SquareAt(name[0] - 'a', name[1] - '1');
}
inline std::string SquareName(int square) {
  return {static_cast<char>('a' + rules::XOf(square)), static_cast<char>('1' + rules::YOf(square))};
}
inline std::string MoveText(const rules::Move& m) {
  std::string text = SquareName(m.from) + SquareName(m.to);
  if (m.Promotes()) {
    text += "kqnbrp"[static_cast<int>(m.PromotionKind())];
  }
  return text;
}
inline std::set<std::string> LegalTexts(const rules::Position& p) {
  rules::MoveList list;
  rules::MoveGenerator::LegalMoves(p, list);
  std::set<std::string> texts;
  for (const rules::Move& m : list) {
    texts.insert(MoveText(m));
  }
  return texts;
}
// The legal moves of the piece on `from`.
inline std::set<std::string> MovesFrom(const rules::Position& p, const std::string& from) {
  std::set<std::string> texts;
  for (const std::string& t : LegalTexts(p)) {
    if (t.substr(0, 2) == from) {
      texts.insert(t);
    }
  }
  return texts;
}

// A board built piece by piece, seen as the compact position.
class CompactFixture : public BoardFixture {
 protected:
  rules::Position Compact(int lastMoved = rules::kNoSquare) {
    const BoardConversion c = PositionOfBoard(board, lastMoved);
    EXPECT_TRUE(c) << c.error;
    return c ? *c.position : rules::Position::Empty(turn);
  }
};
