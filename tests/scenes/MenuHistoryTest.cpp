// The history panel: its rows for 0, 3 and 10,000 records, only those in view
// built, with the player's present name.
#include <gtest/gtest.h>

#include "MenuSceneFixture.h"
#include "engine/ui/Text.h"
#include "frontend/GameStat.h"
#include "frontend/StatRow.h"

namespace {

class MenuHistoryTest : public MenuSceneFixture {
 protected:
  void OpenWith(int records, const std::string& profile = "Ann:0") {
    prefs->SetString("PLAYERDATA", profile);
    prefs->SetString("logintime", "-8584035868854775808");
    if (records > 0) {
      GameStat stat;
      for (int i = 1; i <= records; ++i) {
        stat._Match.emplace_back(i, "Foe" + std::to_string(i), i % 3 == 0 ? "Win" : "lose");
      }
      prefs->SetString("STAT", stat.ToJson());
    }
    UIManager::m_SplashDisplayed = true;
    OpenMenu();
    Press("DailyBonusCollect");
  }
  std::string TextOf(const std::string& name) {
    engine::GameObject* o = engine->Find(name);
    return o ? o->GetComponent<engine::Text>()->text : "<hidden>";
  }
  int RowCount() { return static_cast<int>(engine->FindObjectsOfType<StatRow>().size()); }
};

TEST_F(MenuHistoryTest, NoRecordsShowTheEmptyLabelAndNoRows) {
  OpenWith(0);
  Press("StatsButton");
  EXPECT_TRUE(Shown("NoHistory"));
  EXPECT_EQ(RowCount(), 0);
}

TEST_F(MenuHistoryTest, ThreeRecordsAreThreeRowsInStoredOrderWithThePresentName) {
  OpenWith(3);
  Press("StatsButton");
  EXPECT_FALSE(Shown("NoHistory"));
  EXPECT_EQ(RowCount(), 3);
  EXPECT_EQ(TextOf("StatRow1Players"), "Ann v/s Foe1");
  EXPECT_EQ(TextOf("StatRow3Players"), "Ann v/s Foe3");
  EXPECT_EQ(TextOf("StatRow3Result"), "Win");
  Press("StatsBack");

  // After a rename every row shows the new name.
  Press("ProfileButton");
  Press("ProfileNameField");
  for (int i = 0; i < 3; ++i) {
    Key("backspace");
  }
  Type("Bea");
  Press("ProfileConfirm");
  Press("StatsButton");
  EXPECT_EQ(RowCount(), 3);
  EXPECT_EQ(TextOf("StatRow1Players"), "Bea v/s Foe1");
}

TEST_F(MenuHistoryTest, TenThousandRecordsBuildOnlyTheRowsInViewAndScroll) {
  OpenWith(10000);
  Press("StatsButton");
  EXPECT_EQ(RowCount(), UIManager::kStatRowsInView);
  EXPECT_EQ(TextOf("StatRow8Players"), "Ann v/s Foe10000") << "it opens on the newest";
  Press("StatsUp");
  EXPECT_EQ(TextOf("StatRow8Players"), "Ann v/s Foe9992");
  EXPECT_EQ(RowCount(), UIManager::kStatRowsInView);
  for (int i = 0; i < 1300; ++i) {
    UIManager::instance->ScrollStats(-UIManager::kStatRowsInView);
  }
  EXPECT_EQ(TextOf("StatRow1Players"), "Ann v/s Foe1") << "it stops at the oldest";
  Press("StatsDown");
  EXPECT_EQ(TextOf("StatRow1Players"), "Ann v/s Foe9");
}

TEST_F(MenuHistoryTest, AnOfflineMatchAbandonedShowsAsALoss) {
  OpenWith(0);
  Press("PlayButton");
  Run(6.2);
  ASSERT_EQ(engine->activeSceneName(), kGameScene);
  GamePlayManager::instance->M_GoToHome();
  Run(0.2);
  Press("StatsButton");
  EXPECT_FALSE(Shown("NoHistory"));
  EXPECT_EQ(TextOf("StatRow1Players"), "Ann v/s AI");
  EXPECT_EQ(TextOf("StatRow1Result"), "lose");
}

TEST_F(MenuHistoryTest, TheMenuBuildsTheRowsAtOnceOnceAnOnlineMatchWasPlayed) {
  prefs->SetInt("showstate", 1);
  OpenWith(3);
  EXPECT_EQ(UIManager::instance->StatParent->childCount(), 3) << "built on the hidden panel";
  EXPECT_EQ(UIManager::instance->GS._Match.size(), 3u);
}

}  // namespace
