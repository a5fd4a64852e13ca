#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/Messages.h"

namespace server {

// A player that joins a room living on another service process: what that
// process needs to take the player on (its room logic's view of the
// connection), sent there by the process that holds the connection.
struct Handover {
  // The player's connection on the process that holds it.
  std::uint64_t conn = 0;
  // The room whose place the player took, and the process it lives on.
  std::uint64_t room = 0;
  std::uint32_t process = 0;
  std::string peer;
  protocol::SetPlayer player;
  std::uint32_t account = 0;
  bool createdAccount = false;
  std::uint32_t violations = 0;
  std::uint32_t rejoinGuesses = 0;
  // The request that found the room, to name it in an error.
  std::uint8_t kind = 0;
  // For JoinOrCreate: the room to make when the found one is gone.
  std::optional<protocol::CreateRoom> orCreate;

  std::string Encode() const;
  // None unless the whole of `data` is one hand-over with valid fields.
  static std::optional<Handover> Decode(std::string_view data);
};

}  // namespace server
