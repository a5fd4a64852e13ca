#pragma once

#include <string>
#include <vector>

#include "rules/Position.h"

namespace engine {
class Engine;
class Transform;
}  // namespace engine
class UIManager;

namespace menu {

// One page of the rules panel: a small board with a title and a few lines.
struct RulePage {
  enum class Marks {
    None,
    AllMoves,  // every square the shown piece may go to
    Castling,  // only where castling takes the king
  };
  std::string title;
  std::string text;
  rules::Position position;
  int piece = rules::kNoSquare;  // whose moves are marked
  Marks marks = Marks::None;
  std::vector<int> washed;          // squares picked out in gold
  int cameFrom = rules::kNoSquare;  // where the shown piece stood before
};

// The pages, each position set up and played by the rules code itself, so
// that a picture can only show what the match allows.
std::vector<RulePage> RulePages();

// Where the shown piece may go on the page, by target square, as the rules
// list it (a promotion counts once).
std::vector<int> MarkedSquares(const RulePage& page);

// The tutorial panel: a page at a time, with the buttons to turn them. Pages
// are "RulesPage1"...; page N's board is "RulesBoardN" and holds the pieces
// "RulesNPiece" + square ("Rules1Piecea1"), the marks "RulesNDot"/"RulesNRing"
// + square (a move, a capture) and "RulesNWash" + square.
void BuildTutorialPanel(engine::Engine& e, engine::Transform& canvas, UIManager& ui);

// "a1" for (0, 0) ... "h8" for (7, 7), as the rules tool writes squares.
std::string SquareName(int square);

}  // namespace menu
