// The history panel: its rows for 0, 3 and 10,000 records, newest first and only
// those in view built, with the player's present name and the results as a
// player reads them (the store keeps its own spelling); drags, the wheel and
// the keys scroll them.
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
        static constexpr const char* kResults[] = {"Win", "lose", "Draw"};
        stat._Match.emplace_back(i, "Foe" + std::to_string(i), kResults[i % 3]);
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

TEST_F(MenuHistoryTest, ThreeRecordsAreThreeRowsNewestFirstWithThePresentName) {
  OpenWith(3);
  const std::string stored = prefs->GetString("STAT");
  Press("StatsButton");
  EXPECT_FALSE(Shown("NoHistory"));
  EXPECT_EQ(RowCount(), 3);
  const struct {
    const char* row;
    const char* players;
    const char* result;
  } rows[] = {{"StatRow1", "Ann v/s Foe3", "Win"},
              {"StatRow2", "Ann v/s Foe2", "Draw"},
              {"StatRow3", "Ann v/s Foe1", "Loss"}};
  for (const auto& row : rows) {
    EXPECT_EQ(TextOf(std::string(row.row) + "Players"), row.players);
    EXPECT_EQ(TextOf(std::string(row.row) + "Result"), row.result);
  }
  EXPECT_EQ(prefs->GetString("STAT"), stored) << "showing it changes no stored byte";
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
  EXPECT_EQ(TextOf("StatRow3Players"), "Bea v/s Foe1");
}

TEST_F(MenuHistoryTest, TenThousandRecordsBuildOnlyTheRowsInViewAndScroll) {
  OpenWith(10000);
  Press("StatsButton");
  EXPECT_EQ(RowCount(), UIManager::kStatRowsInView);
  EXPECT_EQ(TextOf("StatRow1Players"), "Ann v/s Foe10000") << "it opens on the newest";
  Press("StatsDown");
  EXPECT_EQ(TextOf("StatRow1Players"), "Ann v/s Foe9992");
  EXPECT_EQ(RowCount(), UIManager::kStatRowsInView);
  for (int i = 0; i < 1300; ++i) {
    UIManager::instance()->ScrollStats(UIManager::kStatRowsInView);
  }
  EXPECT_EQ(TextOf("StatRow8Players"), "Ann v/s Foe1") << "it stops at the oldest";
  Press("StatsUp");
  EXPECT_EQ(TextOf("StatRow8Players"), "Ann v/s Foe9");
}

TEST_F(MenuHistoryTest, DragsTheWheelAndTheKeysScrollTheRowsInView) {
  OpenWith(10000);
  Press("StatsButton");
  ASSERT_EQ(TextOf("StatRow1Players"), "Ann v/s Foe10000");
  const float row = 88 * 720.0f / 1080;  // window pixels a row
  const auto wheel = [&](float steps, int times) {
    feed->MouseMove(CentreOf("StatRows"));
    for (int i = 0; i < times; ++i) {
      feed->Wheel(steps);
      engine->Tick(kFrame);
    }
  };
  const struct {
    const char* how;
    std::function<void()> act;
    const char* first;  // the top row afterwards
  } steps[] = {
      {"a finger pushes the rows up 3.5 rows",
       [&] {
         DragBy("StatRows", {0, -3.5f * row}, true);
       },
       "Foe9997"},
      {"the mouse pulls them down 2.5 rows",
       [&] {
         DragBy("StatRows", {0, 2.5f * row});
       },
       "Foe9999"},
      {"a wheel step toward the player", [&] { wheel(-1, 1); }, "Foe9996"},
      {"and one back", [&] { wheel(1, 1); }, "Foe9999"},
      {"two half steps of a trackpad", [&] { wheel(-0.5f, 2); }, "Foe9996"},
      {"and two back", [&] { wheel(0.5f, 2); }, "Foe9999"},
      {"down", [&] { Key("down"); }, "Foe9998"},
      {"page down", [&] { Key("pagedown"); }, "Foe9990"},
      {"up", [&] { Key("up"); }, "Foe9991"},
      {"page up", [&] { Key("pageup"); }, "Foe9999"},
      {"page up at the newest", [&] { Key("pageup"); }, "Foe10000"},
  };
  for (const auto& step : steps) {
    step.act();
    EXPECT_EQ(TextOf("StatRow1Players"), std::string("Ann v/s ") + step.first) << step.how;
    EXPECT_EQ(RowCount(), UIManager::kStatRowsInView) << step.how;
  }
  EXPECT_EQ(TextOf("StatRow8Players"), "Ann v/s Foe9993");
  Run(0.2);
  EXPECT_EQ(engine->activeSceneName(), kMainScene) << "a drag over the rows opens no match";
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
  EXPECT_EQ(TextOf("StatRow1Result"), "Loss");
  EXPECT_NE(prefs->GetString("STAT").find(R"("result":"lose")"), std::string::npos);
}

TEST_F(MenuHistoryTest, TheMenuBuildsTheRowsAtOnceOnceAnOnlineMatchWasPlayed) {
  prefs->SetInt("showstate", 1);
  OpenWith(3);
  EXPECT_EQ(UIManager::instance()->StatParent->childCount(), 3) << "built on the hidden panel";
  EXPECT_EQ(UIManager::instance()->GS._Match.size(), 3u);
}

}  // namespace
