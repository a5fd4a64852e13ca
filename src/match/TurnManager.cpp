#include "match/TurnManager.h"

#include "engine/Log.h"
#include "online/NetworkController.h"

void TurnManager::StartTimer() {
  auto* net = NetworkController::instance();
  startTime() = net ? net->ServerTimestamp() : 0;
  timerStarted() = true;
  if (net) {
    net->ResetTurnClock();
  }
  engine::Log::Debug("started timer");
}

void TurnManager::StopTimer() {
  timerStarted() = false;
  if (auto* net = NetworkController::instance()) {
    net->ResetTurnClock();
  }
}
