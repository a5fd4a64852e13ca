#include "frontend/PlayerManager.h"

#include <cstdint>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "frontend/DateTimeBinary.h"
#include "frontend/UIManager.h"
#include "frontend/UnreadableRecord.h"

namespace {
constexpr int kFirstRunCoins = 1000;
}  // namespace

namespace {

// Why the stored profile cannot be loaded; empty when it can.
std::string WhyUnreadable(const engine::PrefStore::Value& stored) {
  std::string why = unreadable_record::WhyNotText(stored);
  if (why.empty() && !PlayerManager::ParseProfile(stored.text)) {
    why = "\"" + engine::Log::Escape(stored.text) + "\" is not a name and an avatar";
  }
  return why;
}

// The first-run grant: "logintime" and the coins land together or not at all,
// so a failed write leaves "logintime" empty and a later run grants again.
void GrantFirstRunCoins(engine::PrefStore& prefs) {
  engine::Log::Debug("load player 1st time");
  const engine::WallTime now = engine::Engine::Current().Now();
  bool stored = false;
  {
    engine::PrefStore::Transaction both(prefs);
    stored =
        both &&
        prefs.SetString("logintime", DateTimeBinary::ToBinaryLocalText(now.utc, now.utcOffset)) &&
        prefs.SetInt("totalcoins", kFirstRunCoins) && both.Commit();
  }
  if (!stored) {
    engine::Log::Error("the first-run coins could not be stored; a later start grants them");
    return;
  }
  // The balance shows what the store holds, never what we meant to write.
  const engine::PrefStore::Value coins = prefs.Read("totalcoins");
  if (coins.kind != engine::PrefStore::Kind::Integer || coins.integer < INT32_MIN ||
      coins.integer > INT32_MAX) {
    return;
  }
  PlayerManager::currency() = static_cast<std::int32_t>(coins.integer);
  if (UIManager::instance()) {
    UIManager::instance()->ShowCurrency(PlayerManager::currency());
  }
}

}  // namespace

void PlayerManager::M_SetPlayerInfo(const std::string& name, std::uint8_t avatarIndex) {
  auto& prefs = engine::Engine::Current().prefs();
  const engine::PrefStore::Value old = prefs.Read("PLAYERDATA");
  if (old.kind != engine::PrefStore::Kind::Missing) {
    // The player asked for the new profile, so it is written either way; an
    // unreadable old one is kept aside first if none is yet.
    if (const std::string why = WhyUnreadable(old); !why.empty()) {
      unreadable_record::KeepAside(prefs, "PLAYERDATA", "stored profile", why);
    }
  }
  prefs.SetString("PLAYERDATA", name + ":" + std::to_string(static_cast<int>(avatarIndex)));
  M_LoadPlayerInfo();
}

void PlayerManager::M_LoadPlayerInfo() {
  auto& prefs = engine::Engine::Current().prefs();
  const engine::PrefStore::Value stored = prefs.Read("PLAYERDATA");
  if (stored.kind != engine::PrefStore::Kind::Missing) {
    if (auto profile = stored.kind == engine::PrefStore::Kind::Text ? ParseProfile(stored.text)
                                                                    : std::nullopt) {
      m_MyPlayerName() = profile->name;
      m_MyPlayerAvatarIndex() = profile->avatarIndex;
      if (UIManager::instance()) {
        UIManager::instance()->M_InitPlayerInfo(m_MyPlayerName(), m_MyPlayerAvatarIndex());
      }
    } else {
      // Left as stored: the next confirmed profile replaces it.
      engine::Log::Error("stored profile is unreadable and was ignored: " + WhyUnreadable(stored));
    }
  }

  // Only an absent or empty "logintime" is a first run. Anything else was
  // written by some run (or cannot be read now): the balance stays.
  const engine::PrefStore::Value login = prefs.Read("logintime");
  if (login.kind == engine::PrefStore::Kind::Missing ||
      (login.kind == engine::PrefStore::Kind::Text && login.text.empty())) {
    GrantFirstRunCoins(prefs);
  } else if (login.kind != engine::PrefStore::Kind::Text) {
    engine::Log::Error("stored \"logintime\" is unreadable (" +
                       unreadable_record::WhyNotText(login) +
                       "); no first-run coins, the balance is kept");
  }
}

MatchResults& PlayerManager::Results() {
  struct ProfileResults final : MatchResults {
    void MyPlayerWins() override { PlayerManager::MyPlayerWins(); }
    void OppositePlayerWins() override { PlayerManager::OppositePlayerWins(); }
    void UpdateLast(const std::string& result) override { UIManager::UpdateLast(result); }
  };
  static ProfileResults results;
  return results;
}

void PlayerManager::MyPlayerWins() {
  m_WinnerName() = m_MyPlayerName();
  m_WinnerAvatarIndex() = m_MyPlayerAvatarIndex();
}

void PlayerManager::OppositePlayerWins() {
  m_WinnerName() = m_OppositePlayerName();
  m_WinnerAvatarIndex() = m_OpponentPlayerAvatarIndex();
  engine::Log::Debug("in oppposite player wins ");
}
