#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ErrorCode.h"
#include "protocol/Value.h"
#include "server/Handover.h"

namespace server {

using ConnId = std::uint64_t;
using RoomId = std::uint64_t;
using SharedBytes = std::shared_ptr<const protocol::Bytes>;

// One line for the operator's log; never given message contents.
using Logger = std::function<void(std::string_view)>;

// What the room logic asks of the connections after a message: frames to send
// (one encoding shared by every receiver of a broadcast), in order,
// connections to close, and players handed over to a room on another process
// (their connections stay, and from now on carry their messages there).
struct Actions {
  struct Send {
    ConnId to;
    SharedBytes bytes;
  };
  struct Close {
    ConnId who;
    protocol::CloseCode code;
    std::string reason;
  };
  std::vector<Send> sends;
  std::vector<Close> closes;
  std::vector<Handover> handovers;
};

}  // namespace server
