#include "frontend/ReplayController.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "frontend/GameStat.h"
#include "frontend/MoveExport.h"
#include "frontend/MoveLogStore.h"
#include "frontend/PlayerManager.h"
#include "frontend/StatRow.h"
#include "frontend/UnreadableRecord.h"
#include "match/GamePlayManager.h"
#include "match/MoveCommit.h"
#include "match/MovePlayback.h"
#include "presentation/MoveList.h"

namespace {

std::string Plural(std::size_t n, const char* one) {
  return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}

// The history record `id`, when the stored history can be read and holds it.
std::optional<Match> FindRecord(const engine::PrefStore& prefs, int id) {
  const engine::PrefStore::Value stored = prefs.Read("STAT");
  std::string why = unreadable_record::WhyNotText(stored);
  if (!why.empty() || stored.text.empty()) {
    return std::nullopt;
  }
  const auto stat = GameStat::FromJson(stored.text, &why);
  if (!stat) {
    return std::nullopt;
  }
  const auto found = std::find_if(stat->_Match.begin(), stat->_Match.end(),
                                  [id](const Match& m) { return m.id == id; });
  return found == stat->_Match.end() ? std::nullopt : std::optional<Match>(*found);
}

}  // namespace

void ReplayController::Update() {
  // On the first frame: the board and its pieces stand.
  if (!loaded_) {
    loaded_ = true;
    Load();
    return;
  }
  const double dt = engine().deltaTime();
  Keys();
  if (playing_) {
    sinceStep_ += dt;
    if (sinceStep_ >= kStepSeconds) {
      sinceStep_ = 0;
      StepOn();
    }
  }
  if (noticeLeft_ > 0) {
    noticeLeft_ -= dt;
    if (noticeLeft_ <= 0) {
      notice_.clear();
      Show();
    }
  }
}

void ReplayController::Load() {
  if (!match) {
    return;
  }
  auto& prefs = engine().prefs();
  const int id = MatchContext::Current().replayId;
  const auto record = FindRecord(prefs, id);
  if (!record) {
    problem_ = "This match is no longer in the history.";
    engine::Log::Error("replay: no history record " + std::to_string(id));
  } else {
    record_ = *record;
    std::string why;
    const auto log = move_log_store::Read(prefs, &why);
    const MoveLogRecord::Entry* entry = log ? log->Find(id) : nullptr;
    if (!log) {
      problem_ = "The stored moves cannot be read.";
      engine::Log::Error("replay: the stored moves are unreadable: " + why);
    } else if (!entry) {
      problem_ = "The moves of this match were not kept.";
    } else {
      // What can be shown: the moves up to one that cannot be played.
      why = move_playback::Restart(*match, entry->moves);
      const std::size_t playable = std::min(MoveCommit::Log().size(), entry->moves.size());
      moves_.assign(entry->moves.begin(), entry->moves.begin() + static_cast<long>(playable));
      if (!why.empty()) {
        problem_ = "Move " + std::to_string(playable + 1) +
                   " of the stored match cannot be played; the replay ends before it.";
        engine::Log::Error("replay: match " + std::to_string(id) + ": " + why);
      }
    }
  }
  if (title) {
    title->text = PlayerManager::m_MyPlayerName() + " v/s " +
                  (record ? record_.opponent : std::string("?")) +
                  (record ? " \u00b7 " + StatRow::ResultLabel(record_.result) : "");
  }
  for (engine::Button* control : moveControls) {
    if (control) {
      control->interactable = !moves_.empty();
    }
  }
  GoTo(0);
}

void ReplayController::Keys() {
  const engine::Input& input = engine().input();
  const auto pressed = [&input](const char* key) {
    return input.GetKeyDown(key) || input.GetKeyRepeat(key);
  };
  bool used = true;
  if (pressed("right")) {
    StepForward();
  } else if (pressed("left")) {
    StepBack();
  } else if (input.GetKeyDown("home")) {
    ToStart();
  } else if (input.GetKeyDown("end")) {
    ToEnd();
  } else if (input.GetKeyDown("space")) {
    PlayPause();
  } else if (input.GetKeyDown("escape")) {
    Leave();
  } else {
    used = false;
  }
  // The arrows step through the match here: the selection they moved stays put.
  if (used) {
    engine().eventSystem().SetSelectedGameObject(nullptr);
  }
}

void ReplayController::GoTo(int ply) {
  Pause();
  if (!match) {
    return;
  }
  ply_ = std::clamp(ply, 0, static_cast<int>(moves_.size()));
  const std::vector<std::string> played(moves_.begin(), moves_.begin() + ply_);
  move_playback::Restart(*match, played);
  Show();
}

void ReplayController::StepForward() {
  Pause();
  StepOn();
}

void ReplayController::StepOn() {
  if (!match || ply_ >= static_cast<int>(moves_.size())) {
    Pause();
    return;
  }
  const std::string why = move_playback::PlayOne(*match, moves_[static_cast<std::size_t>(ply_)]);
  if (!why.empty()) {
    // Every move shown was played once already; the board is set up again.
    engine::Log::Error("replay: " + why);
    GoTo(ply_ + 1);
    return;
  }
  ++ply_;
  if (ply_ >= static_cast<int>(moves_.size())) {
    Pause();
  }
  Show();
}

void ReplayController::StepBack() {
  if (ply_ > 0) {
    GoTo(ply_ - 1);
  } else {
    Pause();
  }
}

void ReplayController::PlayPause() {
  if (playing_) {
    Pause();
    Show();
    return;
  }
  if (moves_.empty()) {
    return;
  }
  if (ply_ >= static_cast<int>(moves_.size())) {
    GoTo(0);
  }
  playing_ = true;
  sinceStep_ = 0;
  Show();
}

void ReplayController::Pause() {
  playing_ = false;
  sinceStep_ = 0;
}

void ReplayController::Export() {
  if (moves_.empty()) {
    return;
  }
  const move_export::Result result =
      move_export::Export(engine(), PlayerManager::m_MyPlayerName(), record_, moves_);
  if (result) {
    notice_ = "Copied, and saved as " + std::string(move_export::kFolder) + "/" +
              result.file.filename().string();
  } else {
    notice_ = "Copied; the file could not be saved.";
    engine::Log::Error("replay: export: " + result.error);
  }
  noticeLeft_ = kNoticeSeconds;
  Show();
}

void ReplayController::Leave() {
  // The menu opens the history on this match (MatchContext::replayId).
  engine().LoadScene("_Main");
}

void ReplayController::Show() {
  if (moveList) {
    moveList->Show(moves_, ply_ - 1);
    if (ply_ == 0) {
      moveList->Scroll(-moveList->firstRow());  // the start: the first moves in view
    }
  }
  if (playLabel) {
    playLabel->text = playing_ ? "II" : "\u25b6";
  }
  if (!status) {
    return;
  }
  const std::size_t count = moves_.size();
  std::string line;
  if (!notice_.empty()) {
    line = notice_;
  } else if (count == 0 && problem_.empty()) {
    line = "No moves were played.";
  } else if (count > 0) {
    line = ply_ == 0 ? "Start: " + Plural(count, "move")
                     : "Move " + std::to_string(ply_) + " of " + std::to_string(count) + ": " +
                           moves_[static_cast<std::size_t>(ply_ - 1)];
  }
  if (!problem_.empty() && notice_.empty()) {
    line += (line.empty() ? "" : "\n") + problem_;
  }
  status->text = line;
}
