#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "match/ProjectManager.h"

namespace {

// The menu's manager goes with its scene; the match must still know its mode.
TEST(ProjectManagerTest, TheModeOutlivesTheMenu) {
  for (GameType mode : {GameType::Online, GameType::Offline}) {
    engine::Engine e;
    auto& menu = e.CreateObject("ProjectManager");
    menu.AddComponent<ProjectManager>().m_GameType = mode;
    EXPECT_EQ(ProjectManager::Mode(), mode);
    e.Destroy(menu);
    e.Tick(0);
    EXPECT_EQ(ProjectManager::instance(), nullptr);
    EXPECT_EQ(ProjectManager::Mode(), mode);
  }
}

}  // namespace
