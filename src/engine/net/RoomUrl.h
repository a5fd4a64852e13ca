#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The room service's address: ws://HOST:PORT with an optional path (the
// service's own, "/rooms", when none is given).
struct RoomUrl {
  static constexpr std::string_view kDefault = "ws://127.0.0.1:7350";
  static constexpr std::string_view kDefaultPath = "/rooms";

  std::string host;  // a name, an IPv4 address, or an IPv6 address without brackets
  std::uint16_t port = 0;
  std::string path = std::string(kDefaultPath);

  // The URL as text, in the form Parse reads.
  std::string ToString() const;
  // "HOST:PORT" as the WebSocket handshake's Host header wants it.
  std::string HostHeader() const;

  // The URL, or none with a one-line reason in `error` (the text itself is
  // quoted there, escaped).
  static std::optional<RoomUrl> Parse(std::string_view text, std::string& error);
};

}  // namespace engine
