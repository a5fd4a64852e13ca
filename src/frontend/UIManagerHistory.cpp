#include <algorithm>
#include <optional>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/ui/RowScroller.h"
#include "engine/ui/Widget.h"
#include "frontend/GameStat.h"
#include "frontend/MoveLogStore.h"
#include "frontend/PlayerManager.h"
#include "frontend/StatRow.h"
#include "frontend/UIManager.h"
#include "frontend/UnreadableRecord.h"
#include "match/ProjectManager.h"

void UIManager::AddMatchIntoStat(const std::string& opponent) {
  auto& prefs = engine::Engine::Current().prefs();
  MatchContext::Current().historyId = 0;  // until this match has its record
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
  const int id = static_cast<int>(stat._Match.size()) + 1;
  stat._Match.emplace_back(id, opponent, "lose");
  // The record and its (still empty) moves land together. Moves kept under
  // this id or above belong to no record any more: the history began anew.
  engine::PrefStore::Transaction together(prefs);
  prefs.SetString("STAT", stat.ToJson());
  move_log_store::Write(prefs, id, {}, true);
  if (together.Commit()) {
    MatchContext::Current().historyId = id;
  }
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

void UIManager::AssignDataOnStart() {
  auto& prefs = engine().prefs();
  const engine::PrefStore::Value stored = prefs.Read("STAT");
  std::string why = unreadable_record::WhyNotText(stored);
  if (!why.empty() || stored.text.empty()) {
    return;
  }
  if (auto parsed = GameStat::FromJson(stored.text, &why)) {
    GS = std::move(*parsed);
  } else {
    engine::Log::Error("match history is unreadable and is not shown: " + why);
  }
}

void UIManager::ShowState() {
  if (StatParent) {
    for (engine::Transform* row : StatParent->children()) {
      engine().Destroy(*row->gameObject());
    }
  }
  GS = GameStat{};
  AssignDataOnStart();
  if (StatNoDataText) {
    StatNoDataText->SetActive(GS._Match.empty());
  }
  if (!StatParent || !StatRowTemplate.build) {
    return;
  }
  const int count = static_cast<int>(GS._Match.size());
  for (int i = 0; i < std::min(count, kStatRowsInView); ++i) {
    // Each row and its texts get names of their own, as every widget has.
    engine::GameObject& row = engine().Instantiate(StatRowTemplate, StatParent);
    const std::string rowName = "StatRow" + std::to_string(i + 1);
    for (engine::Transform* part : row.transform().children()) {
      part->gameObject()->name = rowName + part->gameObject()->name;
    }
    row.name = rowName;
  }
  // The newest matches are the ones a player looks for: they come first.
  statFirst_ = 0;
  FillStatRows();
}

void UIManager::OpenHistory(int matchId) {
  M_ActivatePanel(m_StatsPanel);
  ShowState();  // the history as it is now, names and all
  const int count = static_cast<int>(GS._Match.size());
  for (int shown = 0; matchId != 0 && shown < count; ++shown) {
    if (GS._Match[static_cast<std::size_t>(count - 1 - shown)].id == matchId) {
      ScrollStats(shown - kStatRowsInView / 2);  // that match amid its neighbours
      break;
    }
  }
  // The keys scroll the rows at once.
  if (auto* scroller =
          StatParent ? StatParent->gameObject()->GetComponent<engine::RowScroller>() : nullptr) {
    scroller->Select();
  }
}

void UIManager::OpenReplay(int matchId) {
  if (matchId == 0) {
    return;
  }
  MatchContext& context = MatchContext::Current();
  context.replayId = matchId;
  context.historyId = 0;  // nothing played here is kept
  context.resumeMatch = false;
  // The panels name the players as the match named them.
  for (const Match& match : GS._Match) {
    if (match.id == matchId) {
      PlayerManager::m_OppositePlayerName() = match.opponent;
    }
  }
  // Watched on this device alone, whichever way it was played.
  if (ProjectManager::instance()) {
    ProjectManager::instance()->StartOfflineMatch();
  }
  context.lastMode = GameType::Offline;
  engine().LoadScene("Replay");
}

void UIManager::ScrollStats(int rows) {
  const int count = static_cast<int>(GS._Match.size());
  statFirst_ = std::clamp(statFirst_ + rows, 0, std::max(0, count - kStatRowsInView));
  FillStatRows();
}

void UIManager::FillStatRows() {
  if (!StatParent) {
    return;
  }
  const int count = static_cast<int>(GS._Match.size());
  int slot = 0;
  for (engine::Transform* child : StatParent->children()) {
    engine::GameObject& object = *child->gameObject();
    auto* row = object.GetComponent<StatRow>();
    if (!row || object.destroyPending()) {
      continue;
    }
    if (auto* place = object.GetComponent<engine::Widget>()) {
      place->anchoredPosition.y = -place->sizeDelta.y * 1.1f * static_cast<float>(slot);
    }
    // Shown newest first; the store keeps them oldest first.
    const int index = count - 1 - (statFirst_ + slot);
    row->matchId = 0;
    if (index >= 0 && index < count) {
      const Match& match = GS._Match[static_cast<std::size_t>(index)];
      row->matchId = match.id;
      row->SetData(PlayerManager::m_MyPlayerName() + " v/s " + match.opponent,
                   StatRow::ResultLabel(match.result));
    }
    ++slot;
  }
}
