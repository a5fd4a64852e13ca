#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "server/Actions.h"

namespace server {

// What one service process tells another about a player bridged between
// them: the player's connection lives on one process (its proxy), its room on
// another (the room's process). Travels over Redis publish/subscribe; read
// with every length checked, since a channel is open to whoever reaches Redis.
struct BridgeMessage {
  enum class Kind : std::uint8_t {
    // Proxy to room's process: a player comes to one of its rooms (`bytes`
    // holds the hand-over, see RoomService::Handover).
    Adopt = 1,
    // Proxy to room's process: one WebSocket message of the player.
    Frame = 2,
    // Proxy to room's process: the player's connection has begun to close.
    Closing = 3,
    // Proxy to room's process: the player's connection is gone.
    Closed = 4,
    // Room's process to proxy: a message for the player.
    Deliver = 5,
    // Room's process to proxy: close the player's connection.
    Close = 6,
  };
  Kind kind = Kind::Frame;
  // The sender's process number.
  std::uint32_t from = 0;
  // The player's connection on its proxy.
  ConnId conn = 0;
  bool binary = true;
  std::uint16_t code = 0;
  // A frame, a hand-over, or a close's reason.
  std::string bytes;

  std::string Encode() const;
  // None for anything that is not one whole message of a known kind.
  static std::optional<BridgeMessage> Decode(std::string_view data);
};

}  // namespace server
