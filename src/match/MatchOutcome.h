#pragma once

#include <cstdint>

// How a match ended and who won it, as GamePlayManager::EndMatch takes it and
// the end panels tell it.
struct MatchOutcome {
  enum class Kind : std::uint8_t {
    Mate,            // the side to move has no move and stands in check
    NoMove,          // the side to move has no move, out of check
    BareKings,       // a side is down to its king: a draw
    TimeOut,         // a clock ran out
    Left,            // this phone's player left the match
    OpponentLeft,    // online: the other player left the room or lost its connection
    MoveRefused,     // online: the service refused a move, which loses it for its sender
    ConnectionLost,  // online: the connection is gone; nobody wins
    Refused,         // online: this phone refused the other's message; as a lost connection
  };
  // Offline, this phone's player is white (in pass and play too).
  enum class Winner : std::uint8_t { Nobody, Local, Opponent };

  Kind kind = Kind::ConnectionLost;
  Winner winner = Winner::Nobody;

  // A draw, rather than an ending with no result at all.
  bool Drawn() const { return winner == Winner::Nobody && kind == Kind::BareKings; }
  friend bool operator==(const MatchOutcome&, const MatchOutcome&) = default;
};
