#include "match/Notation.h"

#include <tuple>

#include "engine/Log.h"
#include "rules/MoveRecord.h"

namespace {

bool IsPromotionLetter(char c) {
  return c == 'q' || c == 'r' || c == 'b' || c == 'n';
}

// Text from the command line, quoted and safe to print.
std::string Quoted(std::string_view text) {
  return "'" + engine::Log::Escape(text) + "'";
}

}  // namespace

std::string FormatSquare(BoardSquare square) {
  return {static_cast<char>('a' + square.x), static_cast<char>('1' + square.y)};
}

std::string FormatMove(const BoardMove& move) {
  std::string text = FormatSquare(move.from) + FormatSquare(move.to);
  if (move.promotion != 0) {
    text += move.promotion;
  }
  return text;
}

SquareParse ParseSquare(std::string_view text) {
  if (text.size() != 2) {
    return {std::nullopt, Quoted(text) + " is not a square: it takes a file a-h and a rank 1-8"};
  }
  const char file = text[0];
  const char rank = text[1];
  if (file < 'a' || file > 'h') {
    return {std::nullopt, Quoted(text) + " is not a square: the file must be a to h"};
  }
  if (rank < '1' || rank > '8') {
    return {std::nullopt, Quoted(text) + " is not a square: the rank must be 1 to 8"};
  }
  return {BoardSquare{file - 'a', rank - '1'}, ""};
}

MoveParse ParseMove(std::string_view text) {
  const auto bad = [&](std::string_view why) {
    return MoveParse{std::nullopt, Quoted(text) + " is not a move: " + std::string(why)};
  };
  if (text.size() != 4 && text.size() != 5) {
    return bad("write it as from-square and to-square, like d4d5 or h7h8q");
  }
  const SquareParse from = ParseSquare(text.substr(0, 2));
  const SquareParse to = ParseSquare(text.substr(2, 2));
  if (!from || !to) {
    return bad("its squares take a file a-h and a rank 1-8");
  }
  if (*from.square == *to.square) {
    return bad("it does not leave its square");
  }
  BoardMove move{*from.square, *to.square, 0};
  if (text.size() == 5) {
    if (!IsPromotionLetter(text[4])) {
      return bad("a promotion is q, r, b or n");
    }
    move.promotion = text[4];
  }
  return {move, ""};
}

bool MoveTextLess(const BoardMove& a, const BoardMove& b) {
  // Files sort before ranks and 'a' < 'h', '1' < '8': the same order as the text.
  return std::tie(a.from.x, a.from.y, a.to.x, a.to.y, a.promotion) <
         std::tie(b.from.x, b.from.y, b.to.x, b.to.y, b.promotion);
}

std::optional<int> PromotionTemplate(char promotion, PieceType side) {
  switch (promotion) {
    case 'q':
      return piece_template::Index(side, CharacterType::Queen);
    case 'n':
      return piece_template::Index(side, CharacterType::Knight);
    case 'b':
      return piece_template::Index(side, CharacterType::Bishop);
    case 'r':
      return piece_template::Index(side, CharacterType::Rook);
    default:
      return std::nullopt;
  }
}

char PromotionLetter(int index) {
  const auto kind = piece_template::KindOf(index);
  if (!kind) {
    return 0;
  }
  switch (kind->kind) {
    case CharacterType::Queen:
      return 'q';
    case CharacterType::Knight:
      return 'n';
    case CharacterType::Bishop:
      return 'b';
    case CharacterType::Rook:
      return 'r';
    default:
      return 0;
  }
}

rules::Move CompactMoveOf(const BoardMove& move) {
  const int from = rules::SquareAt(move.from.x, move.from.y);
  const int to = rules::SquareAt(move.to.x, move.to.y);
  switch (move.promotion) {
    case 'q':
      return rules::Move::Promoting(from, to, CharacterType::Queen);
    case 'r':
      return rules::Move::Promoting(from, to, CharacterType::Rook);
    case 'b':
      return rules::Move::Promoting(from, to, CharacterType::Bishop);
    case 'n':
      return rules::Move::Promoting(from, to, CharacterType::Knight);
    default:
      return rules::Move::Plain(from, to);
  }
}

BoardMove BoardMoveOf(const rules::Move& move) {
  BoardMove m{{rules::XOf(move.from), rules::YOf(move.from)},
              {rules::XOf(move.to), rules::YOf(move.to)},
              0};
  if (move.Promotes()) {
    switch (move.PromotionKind()) {
      case CharacterType::Queen:
        m.promotion = 'q';
        break;
      case CharacterType::Rook:
        m.promotion = 'r';
        break;
      case CharacterType::Bishop:
        m.promotion = 'b';
        break;
      case CharacterType::Knight:
        m.promotion = 'n';
        break;
      default:
        break;  // no letter names it; the tool never lists one
    }
  }
  return m;
}
