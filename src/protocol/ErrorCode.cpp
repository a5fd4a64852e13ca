#include "protocol/ErrorCode.h"

namespace protocol {

std::string_view ErrorName(ErrorCode code) {
  switch (code) {
    case ErrorCode::Malformed:
      return "malformed";
    case ErrorCode::UnknownKind:
      return "unknown kind";
    case ErrorCode::RateLimited:
      return "rate limited";
    case ErrorCode::BadNick:
      return "bad nick name";
    case ErrorCode::BadProperties:
      return "bad properties";
    case ErrorCode::BadRoomOptions:
      return "bad room options";
    case ErrorCode::RoomNameTaken:
      return "room name taken";
    case ErrorCode::NoRoom:
      return "no open room";
    case ErrorCode::AlreadyInRoom:
      return "already in a room";
    case ErrorCode::NotInRoom:
      return "not in a room";
    case ErrorCode::NotMaster:
      return "not the master";
    case ErrorCode::UnknownMethod:
      return "unknown method";
    case ErrorCode::BadArguments:
      return "bad arguments";
    case ErrorCode::BadTarget:
      return "bad target";
    case ErrorCode::BadToken:
      return "bad token";
    case ErrorCode::UnknownAccount:
      return "unknown account";
    case ErrorCode::UnknownBoard:
      return "unknown leaderboard";
    case ErrorCode::BadScore:
      return "bad score";
    case ErrorCode::BadCount:
      return "bad entry count";
    case ErrorCode::Busy:
      return "busy";
    case ErrorCode::AccountLimit:
      return "one account per connection";
    case ErrorCode::ServiceFailed:
      return "service failed";
    case ErrorCode::NotInMatch:
      return "no match running";
    case ErrorCode::NoSeat:
      return "no seat kept for that token";
    case ErrorCode::BadSequence:
      return "bad move sequence number";
    case ErrorCode::BadCode:
      return "not a room code";
    case ErrorCode::UnknownCode:
      return "no room has that code";
    case ErrorCode::TooManyGuesses:
      return "too many wrong room codes";
  }
  return "unknown error";
}

}  // namespace protocol
