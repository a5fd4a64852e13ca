#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace server {

// Sign-in tokens: 32 bytes from the kernel's random source, sent as hex. The
// service keeps only their SHA-256, so a copy of its store signs nobody in.
class Tokens {
 public:
  using Hash = std::array<std::uint8_t, 32>;

  // A new token, or none when the random source failed.
  static std::optional<std::string> Generate();
  // Fills `out` from the kernel's random source; false when it failed.
  static bool RandomBytes(std::span<std::uint8_t> out);
  // None when the digest failed: no token may ever share a made-up hash.
  static std::optional<Hash> HashOf(std::string_view token);
};

}  // namespace server
