#include "match/ProjectManager.h"

void ProjectManager::OnDestroy() {
  if (instance() == this) {
    MatchContext::Current().lastMode = m_GameType;
    instance() = nullptr;
  }
}
