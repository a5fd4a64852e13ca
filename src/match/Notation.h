#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "rules/Move.h"
#include "rules/PieceTypes.h"

// Squares and moves as the rules tool writes them: a file letter and a rank
// digit per square, (0, 0) being a1 and (7, 7) h8; a move is its from-square
// and to-square, plus q, r, b or n when a pawn promotes (d4d5, h7h8q).
struct BoardSquare {
  int x = 0;
  int y = 0;
  bool operator==(const BoardSquare&) const = default;
};

struct BoardMove {
  BoardSquare from;
  BoardSquare to;
  char promotion = 0;  // 'q', 'r', 'b' or 'n'; 0 for no promotion
  bool operator==(const BoardMove&) const = default;
};

// Either the parsed value or one line saying what is wrong with the text.
struct SquareParse {
  std::optional<BoardSquare> square;
  std::string error;
  explicit operator bool() const { return square.has_value(); }
};
struct MoveParse {
  std::optional<BoardMove> move;
  std::string error;
  explicit operator bool() const { return move.has_value(); }
};

std::string FormatSquare(BoardSquare square);
std::string FormatMove(const BoardMove& move);
SquareParse ParseSquare(std::string_view text);
MoveParse ParseMove(std::string_view text);

// Moves in the order the tool prints them: by their text.
bool MoveTextLess(const BoardMove& a, const BoardMove& b);

// The template index of the piece a promotion letter asks for, in the
// promoting side's colour (white queen 1, knight 2, bishop 3, rook 4; black
// six more); none for a letter that names no promotion piece.
std::optional<int> PromotionTemplate(char promotion, PieceType side);

// The letter of the piece template `index` (either colour) as a promotion: q,
// r, b or n; 0 for a template no pawn becomes.
char PromotionLetter(int index);

// The promotion letters, in the order the tool lists them.
inline constexpr char kPromotionLetters[] = {'b', 'n', 'q', 'r'};

// The same move in the compact position's terms, and back.
rules::Move CompactMoveOf(const BoardMove& move);
BoardMove BoardMoveOf(const rules::Move& move);
