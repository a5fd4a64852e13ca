#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "match/Notation.h"
#include "rules/PieceTypes.h"

// How the present position ended: the turn change declared a draw, or the
// search after the move found the side to move without a move.
enum class MatchEnding { None, Draw, NoMove };
// The words for an ending, as the tool prints them after "terminal: ".
const char* EndingName(MatchEnding ending);

struct DivideLine {
  BoardMove move;
  std::uint64_t nodes = 0;
};

// What stands where a move would start, and whose turn it is.
struct MoveStart {
  std::optional<PieceType> piece;  // the colour of the piece there; none on an empty square
  PieceType toMove = PieceType::White;
};

// Why `move` cannot be played where `legal` are the moves and `ending` says how
// the position ended: one line naming the move and the reason (the match has
// ended, no piece there, not that side's turn, a promotion letter missing or
// out of place, not a legal square); empty when it is legal.
std::string WhyNotPlayable(const BoardMove& move, const std::vector<BoardMove>& legal,
                           MatchEnding ending, const MoveStart& start);

// The rules tool's questions about the position a line of moves reaches. Two
// implementations answer them alike: the compact position, and the match's
// own move code in its scene, kept as a cross-check.
class RulesBoard {
 public:
  virtual ~RulesBoard() = default;

  // How the present position ended.
  virtual MatchEnding Ending() const = 0;
  // The moves selection would offer the side to move (a pawn move onto its last
  // line once per promotion letter), sorted as the tool prints them; none once
  // the position ended.
  virtual std::vector<BoardMove> SortedLegalMoves() = 0;
  // Move-path counts: perft(0) = 1; else the sum over the legal moves of
  // perft(depth - 1) below each, an ended position having no moves. The board
  // stands where it stood when these return.
  virtual std::uint64_t Perft(int depth) = 0;
  // perft(depth - 1) below each legal move, sorted by the moves' text; depth >= 1.
  virtual std::vector<DivideLine> Divide(int depth) = 0;

  // Plays `move` when it is legal here; otherwise returns WhyNotPlayable and
  // changes nothing. Empty when played.
  std::string Play(const BoardMove& move);

 protected:
  // What stands on `square` and whose turn it is, for the reason a move fails.
  virtual MoveStart StartOf(BoardSquare square) const = 0;
  // Plays a move that SortedLegalMoves lists.
  virtual void PlayLegal(const BoardMove& move) = 0;
};
