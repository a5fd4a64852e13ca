#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace server {

// Server-to-client WebSocket frames (unmasked, unfragmented), appended to an
// output buffer so that one write carries all of a loop turn's frames.
class FrameWriter {
 public:
  static void Binary(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> payload);
  static void Ping(std::vector<std::uint8_t>& out);
  static void Pong(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> payload);
  // `code` 1005 sends a close frame without a code; the reason is cut to fit.
  static void Close(std::vector<std::uint8_t>& out, std::uint16_t code, std::string_view reason);
};

}  // namespace server
