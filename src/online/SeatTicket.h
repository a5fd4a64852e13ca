#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The seat of the online match under way, kept in the data directory so that
// a game killed mid-match and started again can take it back: the token that
// does so (the player's alone: mode 0600, never logged), the service and room,
// both players, the match's history record and when the service lets the
// seat go. Written as the match starts and again every few seconds, removed
// once the match ends or is left.
struct SeatTicket {
  static constexpr const char* kFileName = "match_seat";

  std::string token;
  std::string url;
  std::string room;
  std::uint32_t actor = 0;
  std::uint32_t opponentActor = 0;
  std::string opponent;
  int opponentAvatar = 0;
  int historyId = 0;
  // How long the service keeps the seat after a drop.
  std::uint32_t seconds = 0;
  // Wall clock, milliseconds since the epoch: the latest the seat is kept.
  std::int64_t untilMs = 0;

  std::string ToJson() const;
  // None, with the reason in `why`, for a record that is no ticket.
  static std::optional<SeatTicket> FromJson(std::string_view text, std::string* why = nullptr);

  // The stored ticket; a file that holds none is removed, with a note.
  static std::optional<SeatTicket> Read(const std::filesystem::path& dir, std::string* note);
  bool Write(const std::filesystem::path& dir, std::string& error) const;
  static void Remove(const std::filesystem::path& dir);
};
