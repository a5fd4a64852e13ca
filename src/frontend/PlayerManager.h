#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "match/MatchContext.h"
#include "match/MatchResults.h"
#include "match/PlayerProfile.h"

// The players of the running session: names, avatars, the winner and the coin
// balance, kept in the current match context so that they outlive scene loads;
// what must outlive a restart goes to the preference store.
class PlayerManager {
 public:
  PlayerManager() = delete;

  static std::string& m_MyPlayerName() { return MatchContext::Current().m_MyPlayerName; }
  static std::uint8_t& m_MyPlayerAvatarIndex() {
    return MatchContext::Current().m_MyPlayerAvatarIndex;
  }
  static std::string& m_OppositePlayerName() {
    return MatchContext::Current().m_OppositePlayerName;
  }
  static std::uint8_t& m_OpponentPlayerAvatarIndex() {
    return MatchContext::Current().m_OpponentPlayerAvatarIndex;
  }
  static std::string& m_WinnerName() { return MatchContext::Current().m_WinnerName; }
  static std::uint8_t& m_WinnerAvatarIndex() { return MatchContext::Current().m_WinnerAvatarIndex; }
  static std::int32_t& currency() { return MatchContext::Current().currency; }

  static std::int32_t Currency() { return currency(); }
  static void Currency(std::int32_t value) { currency() = value; }

  // Stores the profile as "name:avatar" and loads it back.
  static void M_SetPlayerInfo(const std::string& name, std::uint8_t avatarIndex);
  // Loads the stored profile, and grants the first-run coins once per installation.
  static void M_LoadPlayerInfo();
  static void MyPlayerWins();
  static void OppositePlayerWins();
  // A match's results as the profile and the history record them.
  static MatchResults& Results();

  using Profile = PlayerProfile;
  static std::optional<Profile> ParseProfile(std::string_view stored) {
    return ParsePlayerProfile(stored);
  }
};
