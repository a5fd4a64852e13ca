#include "frontend/MatchKeeper.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/ui/Text.h"
#include "frontend/MoveLogStore.h"
#include "frontend/PlayerManager.h"
#include "frontend/ResumeRecord.h"
#include "match/GamePlayManager.h"
#include "match/MovePlayback.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "match/computer/ComputerLevel.h"

void MatchKeeper::Start() {
  if (!match) {
    return;
  }
  match->commit.Subscribe([this](const CommittedMove&) {
    if (!match->commit.replaying) {
      Keep();
    }
  });
  // The store holds the moves the board shows, fewer after a takeback.
  match->commit.SubscribeTakeback([this] { Keep(); });
  takeUp_ = MatchContext::Current().resumeMatch;
  MatchContext::Current().resumeMatch = false;
}

void MatchKeeper::Update() {
  // On the first frame: the pieces spawned at the start have started too.
  if (takeUp_) {
    takeUp_ = false;
    TakeUp();
  }
  if (resumeKept_ && ProjectManager::CurrentGameState() != GameState::Play) {
    ForgetResume();
  }
}

void MatchKeeper::OnApplicationPause(bool paused) {
  if (paused && Resumable()) {
    Keep();
  }
}

void MatchKeeper::OnDestroy() {
  if (resumeKept_ && ProjectManager::CurrentGameState() != GameState::Play) {
    ForgetResume();
  }
}

bool MatchKeeper::Resumable() const {
  return match && MatchContext::Current().historyId != 0 &&
         ProjectManager::Mode() == GameType::Offline &&
         ProjectManager::CurrentGameState() == GameState::Play;
}

void MatchKeeper::Keep() {
  const int id = MatchContext::Current().historyId;
  if (id == 0) {
    return;
  }
  auto& prefs = engine().prefs();
  engine::PrefStore::Transaction together(prefs);
  bool kept = moves_.Write(prefs, id, MoveCommit::Log());
  if (Resumable()) {
    ResumeRecord resume;
    resume.id = id;
    resume.moves = static_cast<int>(MoveCommit::Log().size());
    resume.blackToMove = TurnManager::CurrentTurn() == PieceType::Black;
    resume.playerMillis = std::max(0.0, match->playerRemainingTime);
    resume.computerMillis = std::max(0.0, match->AiRemainingTime);
    resume.opponent = OpponentKey(StoredOpponent(prefs));
    resume.name = PlayerManager::m_OppositePlayerName();
    kept = prefs.SetString(ResumeRecord::kKey, resume.ToJson()) && kept;
    resumeKept_ = kept;
  } else if (resumeKept_) {
    kept = prefs.SetString(ResumeRecord::kKey, "") && kept;
    resumeKept_ = !kept;
  }
  if (kept) {
    together.Commit();
  }
}

void MatchKeeper::ForgetResume() {
  if (engine().prefs().SetString(ResumeRecord::kKey, "")) {
    resumeKept_ = false;
  }
}

void MatchKeeper::TakeUp() {
  auto& prefs = engine().prefs();
  std::string why;
  const auto resume = ResumeRecord::FromJson(prefs.GetString(ResumeRecord::kKey), &why);
  const auto log = move_log_store::Read(prefs, &why);
  const MoveLogRecord::Entry* entry = resume && log ? log->Find(resume->id) : nullptr;
  if (!entry || static_cast<int>(entry->moves.size()) != resume->moves) {
    engine::Log::Error("the unfinished match cannot be taken up: " +
                       (why.empty() ? std::string("its moves are not all kept") : why));
    return;
  }
  why = move_playback::Play(*match, entry->moves);
  if (!why.empty()) {
    engine::Log::Error("the unfinished match cannot be taken up: " + why);
  }
  match->playerRemainingTime = resume->playerMillis;
  match->AiRemainingTime = resume->computerMillis;
  for (int side = 0; side < 2; ++side) {
    if (engine::Text* clock = match->m_TimerValue[static_cast<std::size_t>(side)]) {
      clock->text =
          GamePlayManager::ClockText(side == 0 ? resume->playerMillis : resume->computerMillis);
    }
  }
  resumeKept_ = true;
  engine::Log::Info("took up the unfinished match after " + std::to_string(resume->moves) +
                    " moves");
  if (TurnManager::CurrentTurn() == PieceType::Black && match->computerPlaysBlack &&
      ProjectManager::CurrentGameState() == GameState::Play) {
    match->ComputerThinkingTime();
  }
}
