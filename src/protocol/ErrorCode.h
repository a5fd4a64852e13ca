#pragma once

#include <cstdint>
#include <string_view>

namespace protocol {

// Why the server refused a request. The numbers travel in Error messages.
enum class ErrorCode : std::uint8_t {
  Malformed = 1,
  UnknownKind = 2,
  RateLimited = 3,
  BadNick = 4,
  BadProperties = 5,
  BadRoomOptions = 6,
  RoomNameTaken = 7,
  NoRoom = 8,
  AlreadyInRoom = 9,
  NotInRoom = 10,
  NotMaster = 11,
  UnknownMethod = 12,
  BadArguments = 13,
  BadTarget = 14,
};

// Errors that an honest client meets through others' timing (no open room, a
// name just taken); every other error is a violation and is counted.
constexpr bool IsViolation(ErrorCode code) {
  return code != ErrorCode::NoRoom && code != ErrorCode::RoomNameTaken;
}

std::string_view ErrorName(ErrorCode code);

// WebSocket close codes the server uses besides the standard 1001 (stopping)
// and 1009 (message too big).
enum class CloseCode : std::uint16_t {
  GoingAway = 1001,
  TooBig = 1009,
  InternalError = 1011,
  TooManyViolations = 4000,
  KeepAliveTimeout = 4001,
  IdleTimeout = 4002,
  TooSlow = 4003,
};

}  // namespace protocol
