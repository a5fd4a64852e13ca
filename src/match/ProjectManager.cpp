#include "match/ProjectManager.h"

void ProjectManager::OnDestroy() {
  if (instance == this) {
    lastMode_ = m_GameType;
    instance = nullptr;
  }
}
