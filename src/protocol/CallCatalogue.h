#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "protocol/ErrorCode.h"
#include "protocol/Value.h"

namespace protocol {

// The game's remote calls: the only methods the server relays, each with the
// argument types it must carry, in order.
class CallCatalogue {
 public:
  enum class Arg {
    Bool,
    Int16,
    UInt8,
    // A rotation: an array of four finite 32-bit floats x, y, z, w.
    Rotation,
    // The encoded move list: non-empty bytes, at most Limits::kMaxMoveBytes.
    MoveBytes,
    // A player name, under the nick name rules.
    Name,
  };

  static constexpr std::string_view kMoveOpponentpiece = "RPC_MoveOpponentpiece";
  static constexpr std::string_view kPlaySounds = "RPC_PlaySounds";
  static constexpr std::string_view kChangeTurnData = "RPC_ChangeTurnData";
  static constexpr std::string_view kInstantGameOver = "RPC_InstantGameOver";

  // The argument types of `method`, or none when the method is not the game's.
  static std::optional<std::span<const Arg>> ArgsOf(std::string_view method);

  // UnknownMethod or BadArguments when the call may not be relayed.
  static std::optional<ErrorCode> Check(std::string_view method, const Value::Array& args);
};

}  // namespace protocol
