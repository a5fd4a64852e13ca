// The stored profile ("PLAYERDATA", "name:avatar"): a profile that parses is
// written back the way the game writes it and parses to the same profile.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "frontend/PlayerManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto profile = PlayerManager::ParseProfile(text);
  if (!profile) {
    return 0;
  }
  FUZZ_CHECK(text.starts_with(profile->name));
  const std::string stored =
      profile->name + ":" + std::to_string(static_cast<int>(profile->avatarIndex));
  const auto again = PlayerManager::ParseProfile(stored);
  FUZZ_CHECK(again && again->name == profile->name && again->avatarIndex == profile->avatarIndex);
  return 0;
}
