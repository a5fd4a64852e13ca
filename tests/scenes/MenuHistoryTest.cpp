// The history panel: its rows for 0, 3 and 10,000 records, only those in view
// built, with the player's present name; drags, the wheel and the keys scroll them.
#include <gtest/gtest.h>

#include <functional>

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
    UIManager::m_SplashDisplayed() = true;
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
    UIManager::instance()->ScrollStats(-UIManager::kStatRowsInView);
  }
  EXPECT_EQ(TextOf("StatRow1Players"), "Ann v/s Foe1") << "it stops at the oldest";
  Press("StatsDown");
  EXPECT_EQ(TextOf("StatRow1Players"), "Ann v/s Foe9");
}

TEST_F(MenuHistoryTest, DragsTheWheelAndTheKeysScrollTheRowsInView) {
  OpenWith(10000);
  Press("StatsButton");
  ASSERT_EQ(TextOf("StatRow1Players"), "Ann v/s Foe9993");
  const float row = 88 * 720.0f / 1080;  // window pixels a row
  const struct {
    const char* how;
    std::function<void()> act;
    const char* first;  // the top row afterwards
  } steps[] = {
      {"the mouse pulls the rows down 3.5 rows",
       [&] {
         DragBy("StatRows", {0, 3.5f * row});
       },
       "Foe9990"},
      {"a finger pushes them up 2.5 rows",
       [&] {
         DragBy("StatRows", {0, -2.5f * row}, true);
       },
       "Foe9992"},
      {"a wheel step away from the player",
       [&] {
         feed->MouseMove(CentreOf("StatRows"));
         feed->Wheel(1);
         engine->Tick(kFrame);
       },
       "Foe9989"},
      {"and one back",
       [&] {
         feed->Wheel(-1);
         engine->Tick(kFrame);
       },
       "Foe9992"},
      {"two half steps of a trackpad",
       [&] {
         for (int i = 0; i < 2; ++i) {
           feed->Wheel(0.5f);
           engine->Tick(kFrame);
         }
       },
       "Foe9989"},
      {"and two back",
       [&] {
         for (int i = 0; i < 2; ++i) {
           feed->Wheel(-0.5f);
           engine->Tick(kFrame);
         }
       },
       "Foe9992"},
      {"up", [&] { Key("up"); }, "Foe9991"},
      {"page up", [&] { Key("pageup"); }, "Foe9983"},
      {"down", [&] { Key("down"); }, "Foe9984"},
      {"page down", [&] { Key("pagedown"); }, "Foe9992"},
      {"page down at the newest", [&] { Key("pagedown"); }, "Foe9993"},
  };
  for (const auto& step : steps) {
    step.act();
    EXPECT_EQ(TextOf("StatRow1Players"), std::string("Ann v/s ") + step.first) << step.how;
    EXPECT_EQ(RowCount(), UIManager::kStatRowsInView) << step.how;
  }
  EXPECT_EQ(TextOf("StatRow8Players"), "Ann v/s Foe10000");
}

TEST_F(MenuHistoryTest, AnOfflineMatchAbandonedShowsAsALoss) {
  OpenWith(0);
  Press("PlayButton");
  Run(6.2);
  ASSERT_EQ(engine->activeSceneName(), kGameScene);
  GamePlayManager::instance()->M_GoToHome();
  Run(0.2);
  CloseAdvert();
  Press("StatsButton");
  EXPECT_FALSE(Shown("NoHistory"));
  EXPECT_EQ(TextOf("StatRow1Players"), "Ann v/s AI");
  EXPECT_EQ(TextOf("StatRow1Result"), "lose");
}

TEST_F(MenuHistoryTest, TheMenuBuildsTheRowsAtOnceOnceAnOnlineMatchWasPlayed) {
  prefs->SetInt("showstate", 1);
  OpenWith(3);
  EXPECT_EQ(UIManager::instance()->StatParent->childCount(), 3) << "built on the hidden panel";
  EXPECT_EQ(UIManager::instance()->GS._Match.size(), 3u);
}

}  // namespace
