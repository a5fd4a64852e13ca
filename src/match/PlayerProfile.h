#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The player's profile as the store keeps it: "name:avatar".
struct PlayerProfile {
  std::string name;
  std::uint8_t avatarIndex = 0;
};

// Splits at the last colon, so names may contain colons. Nullopt for text
// that no profile write could have produced.
std::optional<PlayerProfile> ParsePlayerProfile(std::string_view stored);
