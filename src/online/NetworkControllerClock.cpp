// Both players' clocks, run on each phone from the service's shared stamp.
#include "engine/Engine.h"
#include "engine/Log.h"
#include "frontend/PlayerManager.h"
#include "frontend/UIManager.h"
#include "match/GamePlayManager.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "online/NetworkController.h"
#include "protocol/ServerTime.h"

double NetworkController::ServerTimestamp() const {
  return link_ ? static_cast<double>(link_->ServerTimestamp()) : 0;
}

void NetworkController::UpdateTimerValues() {
  if (ProjectManager::Mode() != GameType::Online) {
    return;
  }
  engine::Log::Debug(" reinitailixe timer values ");
  m_MyPlayerTime = m_OpponentTime = m_TimeLeftForCurrentPlayer = kClockMillis;
  m_CurrentTurnTime = 0;
  m_TurnTime() = 0;
  m_TurnIndexNow = TurnManager::CurrentTurnIndex();
}

void NetworkController::Update() {
  ClockSync();
}

void NetworkController::ClockSync() {
  if (engine().activeSceneIndex() != m_CurrentSceneIndex) {
    m_CurrentSceneIndex = engine().activeSceneIndex();
    UpdateTimerValues();
  }
  if (!TurnManager::timerStarted() || ProjectManager::Mode() != GameType::Online ||
      ProjectManager::CurrentGameState() != GameState::Play) {
    return;
  }
  const bool mine = TurnManager::CurrentTurnIndex() == TurnManager::myTurnIndex();
  if (m_TurnIndexNow != TurnManager::CurrentTurnIndex()) {
    const double left = m_TimeLeftForCurrentPlayer - m_CurrentTurnTime;
    if (mine) {
      m_OpponentTime = left;
      m_TimeLeftForCurrentPlayer = m_MyPlayerTime;
    } else {
      m_MyPlayerTime = left;
      m_TimeLeftForCurrentPlayer = m_OpponentTime;
    }
    m_CurrentTurnTime = 0;
    m_TurnIndexNow = TurnManager::CurrentTurnIndex();
  }
  GamePlayManager* match = GamePlayManager::instance();
  if (m_TimeLeftForCurrentPlayer <= m_TurnTime()) {
    TurnManager::StopTimer();
    if (mine) {
      PlayerManager::OppositePlayerWins();
      if (match) {
        match->M_OnGameOver();
      }
    } else {
      PlayerManager::MyPlayerWins();
      if (match) {
        match->M_OnGameOver();
      }
      UIManager::UpdateLast("Win");
    }
    ProjectManager::CurrentGameState() = GameState::Over;
    InstantGameOver(PlayerManager::m_WinnerName(), PlayerManager::m_WinnerAvatarIndex());
    return;
  }
  m_RemainingTime = m_TimeLeftForCurrentPlayer - m_TurnTime();
  if (match) {
    match->TurnTimer(GamePlayManager::ClockText(m_RemainingTime));
  }
  // Differences of the wrapping stamp: a turn that spans the wrap is as long
  // as any other.
  const auto now = static_cast<std::int32_t>(ServerTimestamp());
  const auto start = static_cast<std::int32_t>(TurnManager::startTime());
  m_TurnTime() = m_CurrentTurnTime = protocol::ServerTimeSpan(now, start);
}
