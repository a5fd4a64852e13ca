#include "match/ProjectManager.h"

void ProjectManager::OnDestroy() {
  if (instance == this) {
    instance = nullptr;
  }
}
