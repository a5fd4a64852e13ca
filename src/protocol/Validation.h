#pragma once

#include <optional>
#include <string_view>

#include "protocol/ErrorCode.h"
#include "protocol/Messages.h"

namespace protocol {

// What the fields of a well-formed message may say. The server applies these
// to every request; a client may check before sending.
class Validation {
 public:
  // 1 to Limits::kMaxNameBytes bytes of valid UTF-8 without control characters
  // (C0, DEL, C1), so that a name shown on the other phone or written to a
  // log cannot carry line breaks or terminal escapes.
  static bool IsCleanName(std::string_view text);

  // BadNick or BadProperties. Properties: at most Limits::kMaxProperties, keys
  // clean and unique, values nil, bool, integer, float, or short strings and
  // bytes; "AX" (the avatar) an integer 0 to 255, as the other phone reads it.
  static std::optional<ErrorCode> Check(const SetPlayer& message);
  // BadRoomOptions: a clean name and 1 to Limits::kMaxRoomPlayers places.
  static std::optional<ErrorCode> Check(const CreateRoom& message);
  // BadTarget, UnknownMethod or BadArguments.
  static std::optional<ErrorCode> Check(const Call& message);

  // Exactly Limits::kTokenChars lower-case hex digits.
  static bool IsToken(std::string_view text);
  // 1 to Limits::kMaxBoardBytes of ASCII letters, digits, '.', '_' and '-'.
  static bool IsBoardId(std::string_view text);
  // BadToken (empty, or a token) or BadNick.
  static std::optional<ErrorCode> Check(const SignIn& message);
  // BadToken (a token is needed), UnknownBoard (not a board id's form) or
  // BadScore (0 to Limits::kMaxScore).
  static std::optional<ErrorCode> Check(const ReportScore& message);
  // BadToken (empty, or a token), UnknownBoard or BadCount (1 to
  // Limits::kMaxLeaderboardEntries).
  static std::optional<ErrorCode> Check(const GetLeaderboard& message);
  // BadToken, BadCount.
  static std::optional<ErrorCode> Check(const GetRatings& message);
  static std::optional<ErrorCode> Check(const Rejoin& message);
  // BadRoomOptions: a clean name.
  static std::optional<ErrorCode> Check(const CreatePrivate& message);
  // BadCode: not RoomCodes::IsCode.
  static std::optional<ErrorCode> Check(const JoinPrivate& message);
};

}  // namespace protocol
