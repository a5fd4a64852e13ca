#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The players of the running session: names, avatars, the winner and the coin
// balance. Static so that it outlives scene loads; what must outlive a restart
// goes to the preference store.
class PlayerManager {
 public:
  PlayerManager() = delete;

  static inline std::string m_MyPlayerName = "Guest";
  static inline std::uint8_t m_MyPlayerAvatarIndex = 0;
  static inline std::string m_OppositePlayerName = "Opponent";
  static inline std::uint8_t m_OpponentPlayerAvatarIndex = 0;
  static inline std::string m_WinnerName;
  static inline std::uint8_t m_WinnerAvatarIndex = 0;
  static inline std::int32_t currency = 0;

  static std::int32_t Currency() { return currency; }
  static void Currency(std::int32_t value) { currency = value; }

  // Stores the profile as "name:avatar" and loads it back.
  static void M_SetPlayerInfo(const std::string& name, std::uint8_t avatarIndex);
  // Loads the stored profile, and grants the first-run coins once per installation.
  static void M_LoadPlayerInfo();
  static void MyPlayerWins();
  static void OppositePlayerWins();

  struct Profile {
    std::string name;
    std::uint8_t avatarIndex = 0;
  };
  // Splits at the last colon, so names may contain colons. Nullopt for text
  // that no profile write could have produced.
  static std::optional<Profile> ParseProfile(std::string_view stored);
};
