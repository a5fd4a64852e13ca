#include "match/TurnManager.h"

#include "engine/Log.h"
#include "match/MatchNetwork.h"

void TurnManager::StartTimer() {
  auto* net = MatchContext::Current().network;
  startTime() = net ? net->ServerTimestamp() : 0;
  timerStarted() = true;
  if (net) {
    net->ResetTurnClock();
  }
  engine::Log::Debug("started timer");
}

void TurnManager::StopTimer() {
  timerStarted() = false;
  if (auto* net = MatchContext::Current().network) {
    net->ResetTurnClock();
  }
}
