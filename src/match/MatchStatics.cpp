#include "match/MatchStatics.h"

#include "frontend/PlayerManager.h"
#include "match/GamePlayManager.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"

void ResetMatchStatics() {
  TurnManager::ResetStatics();
  ProjectManager::ResetStatics();
  GamePlayManager::m_InCheck = false;
  PlayerManager::m_WinnerName.clear();
  PlayerManager::m_WinnerAvatarIndex = 0;
}
