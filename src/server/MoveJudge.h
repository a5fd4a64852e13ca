#pragma once

#include <optional>

#include "protocol/Messages.h"
#include "rules/Position.h"

namespace server {

// Decides a move call of one player of a match: whether its records are one
// of the sender's legal moves in the position, as the game's own move routine
// records them (one record, or castling's king and then its rook), with a
// promotion index where a pawn reaches its last line and none elsewhere, and
// whether the turn, draw and check-mate it states are the position's.
class MoveJudge {
 public:
  struct Judged {
    // Why the call loses the match for its sender; none when it was played.
    std::optional<protocol::Verdict> refused;
    // How the position stands after the move, when it was played.
    rules::Ending ending = rules::Ending::None;
    bool check = false;
  };

  // `args` are the move call's arguments, already of the catalogue's types.
  // Plays the move on `position` when accepted; leaves it alone otherwise.
  static Judged Judge(rules::Position& position, PieceType sender,
                      const protocol::Value::Array& args);
};

}  // namespace server
