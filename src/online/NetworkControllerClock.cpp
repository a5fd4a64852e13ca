// Both players' clocks, run on each phone from the service's shared stamp.
#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/net/RoomClient.h"
#include "engine/ui/Text.h"
#include "frontend/PlayerManager.h"
#include "frontend/UIManager.h"
#include "match/GamePlayManager.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "online/NetworkController.h"
#include "protocol/ServerTime.h"

double NetworkController::ServerTimestamp() const {
  return client_ ? static_cast<double>(client_->ServerTimestamp()) : 0;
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
  // The loader's second may be skipped like the clip before it.
  if (menuPending_ && engine().input().GoOnPressed()) {
    StopCoroutine(startUp_);
    OpenMenu();
  }
  ClockSync();
  KeepSeatTicket();
  if (opponentAwayUntil_ && phase_ == Phase::Playing &&
      ProjectManager::CurrentGameState() == GameState::Play) {
    ShowOpponentAway();
  }
}

void NetworkController::ClockSync() {
  if (engine().activeSceneIndex() != m_CurrentSceneIndex) {
    m_CurrentSceneIndex = engine().activeSceneIndex();
    serviceClocks_.reset();
    UpdateTimerValues();
  }
  if (ProjectManager::Mode() != GameType::Online ||
      ProjectManager::CurrentGameState() != GameState::Play) {
    return;
  }
  if (serviceClocks_) {
    ShowServiceClocks(*serviceClocks_);
    return;
  }
  // Until the service's first clocks arrive, both phones count from the
  // relayed turn change; a flag falls only by the service's clock.
  if (!TurnManager::timerStarted()) {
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
  m_RemainingTime = std::max(0.0, m_TimeLeftForCurrentPlayer - m_TurnTime());
  if (GamePlayManager* match = GamePlayManager::instance()) {
    match->TurnTimer(GamePlayManager::ClockText(m_RemainingTime));
  }
  // Differences of the wrapping stamp: a turn that spans the wrap is as long
  // as any other.
  const auto now = static_cast<std::int32_t>(ServerTimestamp());
  const auto start = static_cast<std::int32_t>(TurnManager::startTime());
  m_TurnTime() = m_CurrentTurnTime = protocol::ServerTimeSpan(now, start);
}

void NetworkController::OnClocks(const protocol::Clocks& clocks) {
  Deliver([this, clocks] { serviceClocks_ = clocks; });
}

void NetworkController::ShowServiceClocks(const protocol::Clocks& clocks) {
  const auto used = static_cast<double>(std::max(
      0,
      protocol::ServerTimeSpan(static_cast<std::int32_t>(ServerTimestamp()), clocks.serverTime)));
  const double whiteLeft = clocks.whiteMs - (clocks.toMove == 1 ? used : 0.0);
  const double blackLeft = clocks.blackMs - (clocks.toMove == 2 ? used : 0.0);
  const bool playsWhite = TurnManager::myTurnIndex() == 1;
  m_MyPlayerTime = std::max(0.0, playsWhite ? whiteLeft : blackLeft);
  m_OpponentTime = std::max(0.0, playsWhite ? blackLeft : whiteLeft);
  const bool mine = clocks.toMove == static_cast<std::uint32_t>(TurnManager::myTurnIndex());
  m_RemainingTime = mine ? m_MyPlayerTime : m_OpponentTime;
  GamePlayManager* match = GamePlayManager::instance();
  if (!match) {
    return;
  }
  // The side that waits shows what the service charged it, whatever this
  // phone counted during its turn.
  if (engine::Text* waiting = match->m_TimerValue[mine ? 1 : 0]) {
    waiting->text = GamePlayManager::ClockText(mine ? m_OpponentTime : m_MyPlayerTime);
  }
  // The side to move counts down once this phone's board agrees whose turn it is.
  if (clocks.toMove == static_cast<std::uint32_t>(TurnManager::CurrentTurnIndex())) {
    match->TurnTimer(GamePlayManager::ClockText(m_RemainingTime));
  }
}

void NetworkController::OnOtherMessage(std::span<const std::uint8_t>,
                                       const protocol::ServerMessage* decoded) {
  if (!decoded) {
    return;
  }
  if (const auto* clocks = std::get_if<protocol::Clocks>(decoded)) {
    OnClocks(*clocks);
  } else if (const auto* verdict = std::get_if<protocol::MatchEnded>(decoded)) {
    OnMatchEnded(*verdict);
  } else if (const auto* code = std::get_if<protocol::RoomCode>(decoded)) {
    OnRoomCode(*code);
  } else if (const auto* away = std::get_if<protocol::Away>(decoded)) {
    Deliver([this, a = *away] { OnAway(a); });
  } else if (const auto* back = std::get_if<protocol::Back>(decoded)) {
    Deliver([this, b = *back] { OnBack(b); });
  }
}

void NetworkController::OnMatchEnded(const protocol::MatchEnded& verdict) {
  Deliver([this, verdict] { HandleVerdict(verdict); });
}

void NetworkController::HandleVerdict(const protocol::MatchEnded& verdict) {
  engine::Log::Info("the room service ended the match: winner actor " +
                    std::to_string(verdict.winner) + ", verdict " +
                    std::to_string(static_cast<int>(verdict.reason)));
  opponentAwayUntil_.reset();
  ShowConnectionNote("");
  // This phone may have seen the end on its own board already; then the
  // verdict changes nothing.
  GamePlayManager::EndMatch(OutcomeOf(verdict, client_ ? client_->LocalActor() : 0));
}

MatchOutcome NetworkController::OutcomeOf(const protocol::MatchEnded& verdict,
                                          std::uint32_t localActor) {
  using Kind = MatchOutcome::Kind;
  using Winner = MatchOutcome::Winner;
  if (verdict.winner == 0) {
    return {Kind::BareKings, Winner::Nobody};  // the only draw the service gives
  }
  const Winner winner = verdict.winner == localActor ? Winner::Local : Winner::Opponent;
  switch (verdict.reason) {
    case protocol::Verdict::Mate:
      return {Kind::Mate, winner};
    case protocol::Verdict::NoMove:
      return {Kind::NoMove, winner};
    case protocol::Verdict::TimeOut:
      return {Kind::TimeOut, winner};
    case protocol::Verdict::Left:
      return {Kind::OpponentLeft, winner};
    default:
      return {Kind::MoveRefused, winner};
  }
}
