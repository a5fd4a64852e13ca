#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/cli/MatchDriver.h"
#include "match/GamePlayManager.h"
#include "match/Notation.h"
#include "rules/ChessPiece.h"

// A real match opened by the rules tool's driver.
class DriverFixture : public ::testing::Test {
 protected:
  // Also starts a test case over with a new match.
  void SetUp() override {
    driver.reset();  // one match at a time
    MatchDriver::Opened opened = MatchDriver::Open();
    ASSERT_TRUE(opened) << opened.error;
    driver = std::move(opened.driver);
  }

  static BoardMove Move(const std::string& text) {
    const MoveParse parsed = ParseMove(text);
    EXPECT_TRUE(parsed) << parsed.error;
    return parsed ? *parsed.move : BoardMove{};
  }
  // Plays a line that must be legal throughout.
  void PlayLine(const std::vector<std::string>& line) {
    for (const std::string& text : line) {
      ASSERT_EQ(driver->Play(Move(text)), "") << text;
    }
  }
  std::vector<std::string> MoveTexts() {
    std::vector<std::string> texts;
    for (const BoardMove& move : driver->SortedLegalMoves()) {
      texts.push_back(FormatMove(move));
    }
    return texts;
  }
  ChessPiece* At(const std::string& square) {
    const BoardSquare s = *ParseSquare(square).square;
    return driver->match().board.m_Piece[s.x][s.y];
  }

  std::unique_ptr<MatchDriver> driver;
};

// Lines found with the tool: white leaves black without a move after seven
// plies (a pawn on g7 checks the cornered king, the queen's diagonal guards it);
// and black's promoted bishop is taken, leaving its king alone.
inline const std::vector<std::string> kMateLine = {"d4e5", "e7c7", "e5f6", "f8b4",
                                                   "c3c5", "b4d2", "f6g7"};
inline const std::vector<std::string> kDrawLine = {
    "d4e5", "f6e5", "b4b6", "e5d5", "a3e7", "g7c3", "a2c3", "g8e7", "c3d5", "h6g7",  "d5e7", "e8e7",
    "a4h4", "e7e1", "b2g7", "f8g7", "d2d4", "g5g3", "h4h5", "e1e3", "c1e3", "g7d4",  "e3d4", "h8g8",
    "h5h7", "f7d7", "h7d7", "g3g2", "d7d8", "g8h7", "c2c4", "g6f6", "d4f6", "g2g1b", "d1g1"};
// Both kings' sides cleared for castling towards their rook on the file.
inline const std::vector<std::string> kCastlingReady = {"c3c4", "f6f5", "a2c3", "h7f6",
                                                        "b4b5", "g5g4", "a3b4", "h6g5"};
