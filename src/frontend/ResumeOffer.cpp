#include "frontend/ResumeOffer.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/ui/Text.h"
#include "frontend/GameStat.h"
#include "frontend/MoveLogStore.h"
#include "frontend/PlayerManager.h"
#include "match/ProjectManager.h"
#include "match/computer/ComputerLevel.h"

std::optional<ResumeRecord> ResumeOffer::Pending(const engine::PrefStore& prefs) {
  const std::string stored = prefs.GetString(ResumeRecord::kKey);
  if (stored.empty()) {
    return std::nullopt;
  }
  std::string why;
  auto resume = ResumeRecord::FromJson(stored, &why);
  const auto stat = GameStat::FromJson(prefs.GetString("STAT"));
  const auto log = move_log_store::Read(prefs);
  const MoveLogRecord::Entry* entry = resume && log ? log->Find(resume->id) : nullptr;
  if (!resume) {
    engine::Log::Warning("an unfinished match cannot be offered: " + why);
  } else if (!stat || stat->_Match.empty() || stat->_Match.back().id != resume->id ||
             stat->_Match.back().result != "lose") {
    engine::Log::Info("an unfinished match is no longer the history's last; not offered");
  } else if (!entry || static_cast<int>(entry->moves.size()) != resume->moves) {
    engine::Log::Warning("an unfinished match has lost its moves; not offered");
  } else {
    return resume;
  }
  return std::nullopt;
}

void ResumeOffer::Update() {
  if (looked_ || !homePanel || !homePanel->activeInHierarchy()) {
    return;
  }
  looked_ = true;
  pending_ = Pending(engine().prefs());
  if (!pending_) {
    // Nothing to offer: an unusable record is not looked at again.
    if (!engine().prefs().GetString(ResumeRecord::kKey).empty()) {
      engine().prefs().SetString(ResumeRecord::kKey, "");
    }
    return;
  }
  if (note) {
    const int moves = pending_->moves;
    note->text = "Against " + pending_->name + ", " + std::to_string(moves) +
                 (moves == 1 ? " move" : " moves") + " in, " +
                 (pending_->blackToMove ? "its turn." : "your turn.");
  }
  if (popup) {
    popup->SetActive(true);
  }
}

void ResumeOffer::Accept() {
  if (!pending_) {
    return;
  }
  if (popup) {
    popup->SetActive(false);
  }
  auto& prefs = engine().prefs();
  // The level it was played against, whatever the settings say now.
  if (ParseOpponent(pending_->opponent)) {
    prefs.SetString(kOpponentPrefKey, pending_->opponent);
  }
  MatchContext& context = MatchContext::Current();
  context.historyId = pending_->id;
  context.resumeMatch = true;
  context.lastMode = GameType::Offline;
  if (ProjectManager::instance()) {
    ProjectManager::instance()->StartOfflineMatch();
  }
  PlayerManager::m_OppositePlayerName() = pending_->name;
  PlayerManager::m_OpponentPlayerAvatarIndex() = 1;
  ProjectManager::CurrentGameState() = GameState::Play;
  pending_.reset();
  engine::Log::Info("going back to the unfinished match");
  engine().LoadScene("Game");
}

void ResumeOffer::Decline() {
  if (popup) {
    popup->SetActive(false);
  }
  if (!pending_) {
    return;
  }
  pending_.reset();
  // It stays in the history as it was written when it started: a loss.
  engine().prefs().SetString(ResumeRecord::kKey, "");
  engine::Log::Info("the unfinished match was declined; it stays a loss");
}
