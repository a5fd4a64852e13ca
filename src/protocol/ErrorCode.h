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
  // Not a token's form (64 lower-case hex digits), or empty where one is needed.
  BadToken = 15,
  // A well-formed token of no account: the service may have lost its data.
  UnknownAccount = 16,
  UnknownBoard = 17,
  BadScore = 18,
  BadCount = 19,
  // The service creates no more accounts just now; try later.
  Busy = 20,
  // A connection creates one account at most.
  AccountLimit = 21,
  // The service could not complete the request (its store or its random
  // source failed); nothing changed.
  ServiceFailed = 22,
  // A move call in a room without a running match (the match may have ended
  // an instant before).
  NotInMatch = 23,
  // A rejoin token of no kept seat: wrong, or its seat's time is over.
  NoSeat = 24,
  // A move's sequence number that is 0, skips one of the sender's moves, or
  // comes on a call that is not a move.
  BadSequence = 25,
  // A private room's code that is not six characters of its alphabet.
  BadCode = 26,
  // No open private room has this code; it counts as a wrong guess.
  UnknownCode = 27,
  // This connection has guessed wrong too often: no code is taken any more.
  TooManyGuesses = 28,
};

// Errors that an honest client meets through others' timing (no open room, a
// name just taken, a friend's code mistyped), the service's state (lost accounts, a board it does
// not keep, a busy or failing service); every other error is a violation and is counted.
constexpr bool IsViolation(ErrorCode code) {
  switch (code) {
    case ErrorCode::NoRoom:
    case ErrorCode::RoomNameTaken:
    case ErrorCode::UnknownAccount:
    case ErrorCode::UnknownBoard:
    case ErrorCode::Busy:
    case ErrorCode::ServiceFailed:
    case ErrorCode::NotInMatch:
    case ErrorCode::UnknownCode:
    case ErrorCode::TooManyGuesses:
      return false;
    default:
      return true;
  }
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
  // The server is past its capacity and sheds its busiest connections.
  Overloaded = 4004,
};

}  // namespace protocol
