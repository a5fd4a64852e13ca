#include <optional>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "frontend/GameStat.h"
#include "frontend/UIManager.h"
#include "frontend/UnreadableRecord.h"

void UIManager::AddMatchIntoStat(const std::string& opponent) {
  auto& prefs = engine::Engine::Current().prefs();
  const engine::PrefStore::Value stored = prefs.Read("STAT");
  GameStat stat;
  std::string why = unreadable_record::WhyNotText(stored);
  if (why.empty() && !stored.text.empty()) {
    if (auto parsed = GameStat::FromJson(stored.text, &why)) {
      stat = std::move(*parsed);
    }
  }
  // Unreadable, so this run has no history: a new one begins once the old one
  // is kept aside. An earlier unreadable history is kept aside already: then
  // this one stays too, and this match goes unrecorded.
  if (!why.empty() && !unreadable_record::KeepAside(prefs, "STAT", "match history", why)) {
    engine::Log::Error("match history is unreadable (" + why + ") and was left as stored");
    return;
  }
  stat._Match.emplace_back(static_cast<int>(stat._Match.size()) + 1, opponent, "lose");
  prefs.SetString("STAT", stat.ToJson());
}

void UIManager::UpdateLast(const std::string& result) {
  auto& prefs = engine::Engine::Current().prefs();
  const engine::PrefStore::Value stored = prefs.Read("STAT");
  std::string why = unreadable_record::WhyNotText(stored);
  if (why.empty() && stored.text.empty()) {
    return;  // no match was recorded
  }
  std::optional<GameStat> stat;
  if (why.empty()) {
    stat = GameStat::FromJson(stored.text, &why);
  }
  if (!stat) {
    // Never overwrite a history we cannot read: it stays for a later fix.
    engine::Log::Error("match history is unreadable and was left as stored: " + why);
    return;
  }
  if (stat->_Match.empty()) {
    return;
  }
  stat->_Match.back().result = result;
  prefs.SetString("STAT", stat->ToJson());
}
