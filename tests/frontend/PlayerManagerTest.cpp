#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/ui/Text.h"
#include "frontend/GameStat.h"
#include "frontend/PlayerManager.h"
#include "frontend/UIManager.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono;

// A store that can be closed and opened again, as across a restart, and a
// menu whose coin label and home name the profile fills.
class PlayerManagerTest : public ::testing::Test {
 protected:
  PlayerManagerTest() {
    Reopen();
    PlayerManager::m_MyPlayerName() = "Guest";
    PlayerManager::m_MyPlayerAvatarIndex() = 0;
    PlayerManager::currency() = 0;
    auto& menu = engine->CreateObject("Menu");
    ui = &menu.AddComponent<UIManager>();
    ui->currencyUI = &engine->CreateObject("coins").AddComponent<engine::Text>();
    ui->m_PlayerName_Home = &engine->CreateObject("name").AddComponent<engine::Text>();
  }

  void Reopen() {
    engine.reset();
    prefs.reset();
    auto opened = engine::PrefStore::Open(dir.path() / engine::PrefStore::kFileName);
    ASSERT_TRUE(opened) << opened.error;
    prefs = std::move(opened.store);
    engine = std::make_unique<engine::Engine>();
    engine->SetPrefs(prefs.get());
    engine->SetWallClock([] {
      // 2026-12-23 10:00:00 UTC, one hour east.
      return engine::WallTime{sys_days{year{2026} / 12 / 23} + hours{10}, seconds{3600}};
    });
    ui = nullptr;
  }

  TempDir dir;
  std::unique_ptr<engine::PrefStore> prefs;
  std::unique_ptr<engine::Engine> engine;
  UIManager* ui = nullptr;
};

TEST_F(PlayerManagerTest, FirstProfileGrantsTheCoinsOnce) {
  PlayerManager::M_SetPlayerInfo("Player1", 0);
  EXPECT_EQ(prefs->GetString("PLAYERDATA"), "Player1:0");
  EXPECT_EQ(PlayerManager::m_MyPlayerName(), "Player1");
  EXPECT_EQ(prefs->GetInt("totalcoins"), 1000);
  EXPECT_EQ(PlayerManager::Currency(), 1000);
  EXPECT_EQ(ui->currencyUI->text, "1000");
  EXPECT_EQ(ui->m_PlayerName_Home->text, "Player1");
  // Local-kind ticks of that instant, with the top bit set.
  EXPECT_EQ(prefs->GetString("logintime"), "-8584035868854775808");

  prefs->SetInt("totalcoins", 640);
  PlayerManager::currency() = 640;
  PlayerManager::M_SetPlayerInfo("Renamed", 4);
  EXPECT_EQ(prefs->GetString("PLAYERDATA"), "Renamed:4");
  EXPECT_EQ(PlayerManager::m_MyPlayerAvatarIndex(), 4);
  EXPECT_EQ(prefs->GetInt("totalcoins"), 640) << "no second grant";
}

TEST_F(PlayerManagerTest, AnEarlierLoginTimeMeansNoGrant) {
  prefs->SetString("logintime", "-8584035868854775808");
  PlayerManager::M_SetPlayerInfo("Late", 1);
  EXPECT_EQ(prefs->GetInt("totalcoins"), 0);
  EXPECT_EQ(PlayerManager::Currency(), 0);
}

TEST_F(PlayerManagerTest, ProfileSurvivesARestart) {
  PlayerManager::M_SetPlayerInfo("a:b", 2);
  Reopen();
  PlayerManager::m_MyPlayerName() = "Guest";
  PlayerManager::M_LoadPlayerInfo();
  EXPECT_EQ(prefs->GetString("PLAYERDATA"), "a:b:2");
  EXPECT_EQ(PlayerManager::m_MyPlayerName(), "a:b") << "split at the last colon";
  EXPECT_EQ(PlayerManager::m_MyPlayerAvatarIndex(), 2);
}

TEST_F(PlayerManagerTest, ProfileParsing) {
  struct Case {
    const char* stored;
    bool ok;
    const char* name;
    int avatar;
  };
  const Case cases[] = {
      {"Player1:3", true, "Player1", 3},
      {"a:b:2", true, "a:b", 2},
      {":5", true, "", 5},
      {"x:261", true, "x", 5},  // the low 8 bits are the avatar
      {"NoColon", false, "", 0},
      {"x:", false, "", 0},
      {"x:1a", false, "", 0},
      {"x:-1", false, "", 0},
      {"x:6", false, "", 0},
      {"x:99999999999", false, "", 0},
  };
  for (const Case& c : cases) {
    auto p = PlayerManager::ParseProfile(c.stored);
    ASSERT_EQ(p.has_value(), c.ok) << c.stored;
    if (c.ok) {
      EXPECT_EQ(p->name, c.name);
      EXPECT_EQ(p->avatarIndex, c.avatar);
    }
  }
}

TEST_F(PlayerManagerTest, UnreadableProfileIsLeftAsStored) {
  prefs->SetString("PLAYERDATA", "garbage-without-index");
  prefs->SetString("logintime", "-1");
  engine::LogCapture log;
  PlayerManager::M_LoadPlayerInfo();
  EXPECT_EQ(PlayerManager::m_MyPlayerName(), "Guest") << "reads as absent";
  EXPECT_EQ(prefs->GetString("PLAYERDATA"), "garbage-without-index");
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(PlayerManagerTest, WinnersComeFromEitherSide) {
  PlayerManager::m_MyPlayerName() = "Me";
  PlayerManager::m_MyPlayerAvatarIndex() = 2;
  PlayerManager::m_OppositePlayerName() = "AI";
  PlayerManager::m_OpponentPlayerAvatarIndex() = 1;
  PlayerManager::MyPlayerWins();
  EXPECT_EQ(PlayerManager::m_WinnerName(), "Me");
  EXPECT_EQ(PlayerManager::m_WinnerAvatarIndex(), 2);
  PlayerManager::OppositePlayerWins();
  EXPECT_EQ(PlayerManager::m_WinnerName(), "AI");
  EXPECT_EQ(PlayerManager::m_WinnerAvatarIndex(), 1);
}

TEST_F(PlayerManagerTest, HistoryWrittenInOneRunIsReadInTheNext) {
  GameStat stat;
  stat._Match.emplace_back(1, "AI", "lose");
  stat._Match.emplace_back(2, "Bob", "Win");
  prefs->SetString("STAT", stat.ToJson());
  Reopen();
  EXPECT_EQ(prefs->GetString("STAT"), R"({"_Match":[{"id":1,"opponent":"AI","result":"lose"},)"
                                      R"({"id":2,"opponent":"Bob","result":"Win"}]})");
  auto back = GameStat::FromJson(prefs->GetString("STAT"));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->_Match.size(), 2u);
  EXPECT_EQ(back->_Match[1].opponent, "Bob");
  EXPECT_EQ(back->_Match[1].result, "Win");
}

}  // namespace
