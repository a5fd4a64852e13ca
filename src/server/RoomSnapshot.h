#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/Value.h"
#include "server/Match.h"
#include "server/Tokens.h"

namespace server {

// A room of two with its match, as the service keeps it outside its process,
// so that another process can take the room over when this one dies: the
// players' seats (their tokens only as hashes), the match and when it was
// kept. Times are on the keeping process's clock until Shift moves them.
struct RoomSnapshot {
  struct Seat {
    std::uint32_t actor = 0;
    std::optional<Tokens::Hash> token;
    std::string nick;
    protocol::Properties properties;
    std::uint32_t account = 0;
    // The connection had dropped; the seat is kept until `awayUntilMs`.
    bool away = false;
    std::int64_t awayUntilMs = 0;
    friend bool operator==(const Seat&, const Seat&) = default;
  };

  std::string name;
  std::uint32_t capacity = 2;
  bool open = false;
  bool visible = false;
  std::uint32_t master = 0;
  std::uint32_t nextActor = 1;
  // The members, in actor order.
  std::vector<Seat> seats;
  MatchState match;
  std::int64_t savedAtMs = 0;

  friend bool operator==(const RoomSnapshot&, const RoomSnapshot&) = default;

  // Moves every time it holds by `deltaMs`, onto another clock.
  void Shift(std::int64_t deltaMs);

  // Kept in two parts, so that a move adds its own few bytes instead of the
  // whole list again: the head (everything but the moves, with their count)
  // and each move alone.
  protocol::Bytes EncodeHead() const;
  static protocol::Bytes EncodeMove(const protocol::Value& move);
  // The snapshot of a head and its moves, checked as input from outside:
  // none, with the reason in `error`, for bytes that no room of this
  // service's could have kept (the match itself is checked by Match::Rebuild).
  static std::optional<RoomSnapshot> Decode(std::span<const std::uint8_t> head,
                                            const std::vector<protocol::Bytes>& moves,
                                            std::string& error);
};

}  // namespace server
