#pragma once

#include <cstddef>
#include <cstdint>

namespace protocol {

// What one message may hold. Both ends check them; the server refuses what
// breaks them.
struct Limits {
  // A WebSocket message larger than this closes the connection.
  static constexpr std::size_t kMaxFrameBytes = 4096;
  // Items of one array (the fields of a message, a call's arguments, a list of
  // moves).
  static constexpr std::uint32_t kMaxArrayItems = 64;
  // Nick names, room names and the player name of a game-over call, in bytes of UTF-8.
  static constexpr std::size_t kMaxNameBytes = 64;
  static constexpr std::size_t kMaxMethodBytes = 64;
  static constexpr std::size_t kMaxPropertyKeyBytes = 16;
  static constexpr std::size_t kMaxProperties = 8;
  // A string or byte value among the properties.
  static constexpr std::size_t kMaxPropertyValueBytes = 64;
  // The encoded move list of a move call; a castling is two short records.
  static constexpr std::size_t kMaxMoveBytes = 2048;
  static constexpr int kMaxRoomPlayers = 16;
  // A sign-in token: 32 random bytes as lower-case hex.
  static constexpr std::size_t kTokenChars = 64;
  // Leaderboard identifiers: letters, digits, '.', '_' and '-'.
  static constexpr std::size_t kMaxBoardBytes = 32;
  // Entries one leaderboard answer may hold; with the longest names it stays
  // well inside a frame.
  static constexpr std::uint32_t kMaxLeaderboardEntries = 25;
  // Scores are win counts: what a 32-bit counter can hold.
  static constexpr std::int64_t kMaxScore = 2147483647;
};

}  // namespace protocol
