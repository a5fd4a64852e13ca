// The computer opponent's turn. (Being written: the thinking delay, threat
// analysis and move choice land here.)
#include "engine/Log.h"
#include "match/GamePlayManager.h"

void GamePlayManager::ComputerThinkingTime() {
  engine::Log::Info("computer to move");
}

void GamePlayManager::AutoPromoteBlackPieces() {
  engine::Log::Info("computer to promote");
}
