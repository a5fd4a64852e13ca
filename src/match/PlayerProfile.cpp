#include "match/PlayerProfile.h"

#include <charconv>

namespace {
constexpr int kAvatarCount = 6;
}  // namespace

std::optional<PlayerProfile> ParsePlayerProfile(std::string_view stored) {
  const auto colon = stored.rfind(':');
  if (colon == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view digits = stored.substr(colon + 1);
  std::int32_t index = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
  if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size()) {
    return std::nullopt;
  }
  // The avatar is the low 8 bits of the stored number; it picks pictures by index.
  const auto avatar = static_cast<std::uint8_t>(index & 0xFF);
  if (avatar >= kAvatarCount) {
    return std::nullopt;
  }
  return PlayerProfile{std::string(stored.substr(0, colon)), avatar};
}
