#include <gtest/gtest.h>

#include <string>

#include "match/Notation.h"

namespace {

TEST(NotationTest, EverySquareAndMoveReadsBackAsWritten) {
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) {
      const BoardSquare square{x, y};
      const SquareParse parsed = ParseSquare(FormatSquare(square));
      ASSERT_TRUE(parsed) << parsed.error;
      EXPECT_EQ(*parsed.square, square);
    }
  }
  EXPECT_EQ(FormatSquare({0, 0}), "a1");
  EXPECT_EQ(FormatSquare({7, 7}), "h8");
  EXPECT_EQ(FormatSquare({3, 4}), "d5");

  for (const char* text : {"d4d5", "h7h8q", "a1a3", "b2a1n", "g7g8r", "c1h6b"}) {
    const MoveParse parsed = ParseMove(text);
    ASSERT_TRUE(parsed) << text << ": " << parsed.error;
    EXPECT_EQ(FormatMove(*parsed.move), text);
  }
  const BoardMove promotion = *ParseMove("h7h8q").move;
  EXPECT_EQ(promotion.from, (BoardSquare{7, 6}));
  EXPECT_EQ(promotion.to, (BoardSquare{7, 7}));
  EXPECT_EQ(promotion.promotion, 'q');
  EXPECT_EQ(ParseMove("d4d5").move->promotion, 0);
}

TEST(NotationTest, MalformedMovesAreRefusedWithALineNamingThem) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"", "'' is not a move: write it as from-square and to-square, like d4d5 or h7h8q"},
      {"d4", "'d4' is not a move: write it as from-square and to-square, like d4d5 or h7h8q"},
      {"d4d5qq",
       "'d4d5qq' is not a move: write it as from-square and to-square, like d4d5 or "
       "h7h8q"},
      {"i4d5", "'i4d5' is not a move: its squares take a file a-h and a rank 1-8"},
      {"d0d5", "'d0d5' is not a move: its squares take a file a-h and a rank 1-8"},
      {"d4d9", "'d4d9' is not a move: its squares take a file a-h and a rank 1-8"},
      {"D4D5", "'D4D5' is not a move: its squares take a file a-h and a rank 1-8"},
      {"d4d4", "'d4d4' is not a move: it does not leave its square"},
      {"h7h8k", "'h7h8k' is not a move: a promotion is q, r, b or n"},
      {"h7h8Q", "'h7h8Q' is not a move: a promotion is q, r, b or n"},
  };
  for (const Case& c : cases) {
    const MoveParse parsed = ParseMove(c.text);
    EXPECT_FALSE(parsed) << c.text;
    EXPECT_EQ(parsed.error, c.error);
  }
  EXPECT_EQ(ParseSquare("a").error, "'a' is not a square: it takes a file a-h and a rank 1-8");
  EXPECT_EQ(ParseSquare("z1").error, "'z1' is not a square: the file must be a to h");
  EXPECT_EQ(ParseSquare("a9").error, "'a9' is not a square: the rank must be 1 to 8");
}

TEST(NotationTest, PromotionLettersNameTheTemplatesOfTheMoversColour) {
  struct Case {
    char letter;
    int white;
  };
  for (const Case c : {Case{'q', 1}, Case{'n', 2}, Case{'b', 3}, Case{'r', 4}}) {
    EXPECT_EQ(PromotionTemplate(c.letter, PieceType::White), c.white) << c.letter;
    EXPECT_EQ(PromotionTemplate(c.letter, PieceType::Black), c.white + 6) << c.letter;
    // And back, as the move log writes a promotion.
    EXPECT_EQ(PromotionLetter(c.white), c.letter);
    EXPECT_EQ(PromotionLetter(c.white + 6), c.letter);
  }
  EXPECT_EQ(PromotionLetter(12), 'b');  // the second bishop models
  EXPECT_EQ(PromotionLetter(13), 'b');
  for (int none : {0, 5, 6, 11, 14, -1}) {
    EXPECT_EQ(PromotionLetter(none), 0) << none;
  }
  EXPECT_EQ(PromotionTemplate('k', PieceType::White), std::nullopt);
  EXPECT_EQ(PromotionTemplate(0, PieceType::Black), std::nullopt);
}

TEST(NotationTest, MovesSortAsTheirText) {
  const char* ordered[] = {"a5a6", "a5b5", "a7a8b", "a7a8n", "a7a8q", "a7a8r", "b1a1", "h8g8"};
  for (std::size_t i = 0; i + 1 < std::size(ordered); ++i) {
    const BoardMove a = *ParseMove(ordered[i]).move;
    const BoardMove b = *ParseMove(ordered[i + 1]).move;
    EXPECT_TRUE(MoveTextLess(a, b)) << ordered[i] << " < " << ordered[i + 1];
    EXPECT_FALSE(MoveTextLess(b, a)) << ordered[i + 1] << " < " << ordered[i];
  }
}

}  // namespace
