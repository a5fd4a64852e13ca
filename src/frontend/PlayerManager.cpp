#include "frontend/PlayerManager.h"

#include <charconv>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "frontend/DateTimeBinary.h"
#include "frontend/UIManager.h"

namespace {
constexpr int kAvatarCount = 6;
constexpr int kFirstRunCoins = 1000;
}  // namespace

std::optional<PlayerManager::Profile> PlayerManager::ParseProfile(std::string_view stored) {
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
  return Profile{std::string(stored.substr(0, colon)), avatar};
}

void PlayerManager::M_SetPlayerInfo(const std::string& name, std::uint8_t avatarIndex) {
  engine::Engine::Current().prefs().SetString(
      "PLAYERDATA", name + ":" + std::to_string(static_cast<int>(avatarIndex)));
  M_LoadPlayerInfo();
}

void PlayerManager::M_LoadPlayerInfo() {
  auto& prefs = engine::Engine::Current().prefs();
  if (prefs.HasKey("PLAYERDATA")) {
    const std::string stored = prefs.GetString("PLAYERDATA");
    if (auto profile = ParseProfile(stored)) {
      m_MyPlayerName = profile->name;
      m_MyPlayerAvatarIndex = profile->avatarIndex;
      if (UIManager::instance) {
        UIManager::instance->M_InitPlayerInfo(m_MyPlayerName, m_MyPlayerAvatarIndex);
      }
    } else {
      // Left as stored: the next confirmed profile replaces it.
      engine::Log::Error("stored profile is unreadable and was ignored: \"" + stored + "\"");
    }
  }

  if (prefs.GetString("logintime").empty()) {
    engine::Log::Info("load player 1st time");
    const engine::WallTime now = engine::Engine::Current().Now();
    prefs.SetString("logintime", DateTimeBinary::ToBinaryLocalText(now.utc, now.utcOffset));
    prefs.SetInt("totalcoins", kFirstRunCoins);
    currency = kFirstRunCoins;
    if (UIManager::instance) {
      UIManager::instance->ShowCurrency(currency);
    }
  }
}

void PlayerManager::MyPlayerWins() {
  m_WinnerName = m_MyPlayerName;
  m_WinnerAvatarIndex = m_MyPlayerAvatarIndex;
}

void PlayerManager::OppositePlayerWins() {
  m_WinnerName = m_OppositePlayerName;
  m_WinnerAvatarIndex = m_OpponentPlayerAvatarIndex;
  engine::Log::Error("in oppposite player wins ");
}
