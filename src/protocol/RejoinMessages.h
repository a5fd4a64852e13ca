#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/Messages.h"

namespace protocol {

// What hands a rejoining player its match: Rejoined with the first of the
// match's `moves` and as many MoreMoves as the rest need, each message within
// the frame limit and the decoders' array limit, so that a long match is
// rejoined as surely as a short one.
std::vector<ServerMessage> RejoinMessages(const std::string& room, std::uint32_t actor,
                                          const Value::Array& moves, std::uint32_t acked);

}  // namespace protocol
