#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "rules/PieceTypes.h"

namespace engine {
class Text;
}

struct BoardModel;
class MoveList;

// The match's move list and, on each side's panel, how far ahead in material
// that side is ("+3"). Both follow the move log and the board as they stand at
// the end of each frame, so a move, a takeback, a resumed match and a new
// match all show alike.
class MovesAndMaterial : public engine::Behaviour {
 public:
  engine::Ref<MoveList> list;
  // On the local player's panel (0) and the opponent's (1).
  std::array<engine::Ref<engine::Text>, 2> material;

  // Shows the log and the material again when the log changed since the last frame.
  void LateUpdate() override;
  // Shows them again now.
  void Refresh();

  // Pawn 1, knight and bishop 3, rook 5, queen 9 for each piece of `side` on the board.
  static int MaterialOf(const BoardModel& board, PieceType side);

 private:
  std::size_t shownMoves_ = static_cast<std::size_t>(-1);
  std::string shownLast_;
};
