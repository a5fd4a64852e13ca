// The stored records the game reads and rewrites ("PLAYERDATA", "logintime",
// "totalcoins", "STAT") when what is stored is not what the game wrote, or the
// disk is full.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/ui/Text.h"
#include "frontend/MoveLogStore.h"
#include "frontend/PlayerManager.h"
#include "frontend/UIManager.h"
#include "support/Child.h"
#include "support/RawSql.h"
#include "support/TempDir.h"

namespace {

using namespace std::chrono;
namespace fs = std::filesystem;

constexpr const char* kLoginTime = "-8584035868854775808";

// A store that can be closed for another program to edit and opened again,
// and a menu with a coin label.
class StoredRecordsTest : public ::testing::Test {
 protected:
  StoredRecordsTest() {
    PlayerManager::m_MyPlayerName() = "Guest";
    PlayerManager::m_MyPlayerAvatarIndex() = 0;
    PlayerManager::currency() = 0;
    Open();
  }

  fs::path File() const { return dir.path() / engine::PrefStore::kFileName; }

  void Open() {
    auto opened = engine::PrefStore::Open(File());
    ASSERT_TRUE(opened) << opened.error;
    prefs = std::move(opened.store);
    engine = std::make_unique<engine::Engine>();
    engine->SetPrefs(prefs.get());
    engine->SetWallClock([] {
      return engine::WallTime{sys_days{year{2026} / 12 / 23} + hours{10}, seconds{3600}};
    });
    ui = &engine->CreateObject("Menu").AddComponent<UIManager>();
    ui->currencyUI = &engine->CreateObject("coins").AddComponent<engine::Text>();
  }
  void Close() {
    ui = nullptr;
    engine.reset();
    prefs.reset();
  }
  // Another program writes into the closed store.
  void Edit(const std::string& sql) {
    Close();
    RawExec(File(), sql);
    Open();
  }
  // How SQLite sees a stored value: its type and its value as text.
  std::string Raw(const std::string& key) {
    return RawQuery(
        File(), "SELECT typeof(value) || ':' || quote(value) FROM prefs WHERE key = '" + key + "'");
  }

  TempDir dir;
  std::unique_ptr<engine::PrefStore> prefs;
  std::unique_ptr<engine::Engine> engine;
  UIManager* ui = nullptr;
};

// Values the game never writes, as SQL literals.
const char* const kNotText[] = {"5", "x'00ff'", "NULL", "1.5"};

TEST_F(StoredRecordsTest, AStoredButUnreadableLoginTimeIsNoFirstRun) {
  for (const char* value : kNotText) {
    SCOPED_TRACE(value);
    Edit(std::string("INSERT OR REPLACE INTO prefs VALUES('PLAYERDATA', 'Ann:2'),") +
         "('totalcoins', 640), ('logintime', " + value + ")");
    const std::string before = Raw("logintime");
    PlayerManager::currency() = 640;
    engine::LogCapture log;
    PlayerManager::M_LoadPlayerInfo();
    EXPECT_EQ(prefs->GetInt("totalcoins"), 640) << "the real balance stays";
    EXPECT_EQ(PlayerManager::Currency(), 640);
    EXPECT_EQ(Raw("logintime"), before);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("\"logintime\" is unreadable"), std::string::npos)
        << log.Lines()[0];
  }
}

TEST_F(StoredRecordsTest, AnAbsentOrEmptyLoginTimeIsAFirstRun) {
  for (const char* login : {static_cast<const char*>(""), static_cast<const char*>(nullptr)}) {
    Edit("DELETE FROM prefs; INSERT INTO prefs VALUES('PLAYERDATA', 'Ann:2');");
    if (login != nullptr) {
      prefs->SetString("logintime", login);
    }
    PlayerManager::M_LoadPlayerInfo();
    EXPECT_EQ(prefs->GetString("logintime"), kLoginTime);
    EXPECT_EQ(prefs->GetInt("totalcoins"), 1000);
    EXPECT_EQ(PlayerManager::Currency(), 1000);
    EXPECT_EQ(ui->currencyUI->text, "1000");
  }
}

TEST_F(StoredRecordsTest, FirstRunCoinsAndTheirLoginTimeLandTogetherOrNotAtAll) {
  // One frame of the log is its 24-byte header and a 4096-byte page; the log
  // itself starts with 32 bytes. Room for one commit, and room for none.
  constexpr rlim_t kOneCommit = 32 + 4120 + 2000;
  constexpr rlim_t kNoCommit = 32 + 100;
  for (const rlim_t limit : {kOneCommit, kNoCommit}) {
    SCOPED_TRACE(limit);
    Edit("DELETE FROM prefs; INSERT INTO prefs VALUES('PLAYERDATA', 'Ann:2');");
    Close();  // folds the log in: the child starts with an empty one
    // The child's balance and log come back through a pipe: its files are full.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const int code = RunInChild([&] {
      close(pipeFds[0]);
      Open();
      if (!LimitFileSizes(limit)) {
        return 2;
      }
      engine::LogCapture log;
      PlayerManager::M_LoadPlayerInfo();
      std::string report = std::to_string(PlayerManager::currency()) + "\n";
      for (const std::string& line : log.Lines()) {
        report += line + "\n";
      }
      return write(pipeFds[1], report.data(), report.size()) == static_cast<ssize_t>(report.size())
                 ? 0
                 : 3;
    });
    close(pipeFds[1]);
    std::string childLog;
    char buf[4096];
    for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;) {
      childLog.append(buf, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    ASSERT_EQ(code, 0);
    const int childCurrency = std::stoi(childLog);

    Open();
    const bool granted = prefs->HasKey("logintime");
    EXPECT_EQ(granted, prefs->GetInt("totalcoins") == 1000)
        << "\"logintime\" and the coins are stored together or not at all";
    EXPECT_EQ(childCurrency, prefs->GetInt("totalcoins")) << "the balance is what was stored";
    if (limit == kNoCommit) {
      EXPECT_FALSE(granted);
      EXPECT_NE(childLog.find("the disk is full"), std::string::npos) << childLog;
      EXPECT_NE(childLog.find("a later start grants them"), std::string::npos) << childLog;
      // And with room again, the coins come.
      PlayerManager::M_LoadPlayerInfo();
      EXPECT_EQ(prefs->GetInt("totalcoins"), 1000);
      EXPECT_EQ(PlayerManager::Currency(), 1000);
    } else {
      EXPECT_TRUE(granted) << childLog;
    }
  }
}

TEST_F(StoredRecordsTest, AHistoryThatIsNotTextIsKeptAsideOnceThenANewOneBegins) {
  for (const char* value : kNotText) {
    SCOPED_TRACE(value);
    Edit(std::string("DELETE FROM prefs; INSERT INTO prefs VALUES('STAT', ") + value + ")");
    const std::string stored = Raw("STAT");

    engine::LogCapture log;
    UIManager::UpdateLast("Win");
    EXPECT_EQ(Raw("STAT"), stored) << "an update never replaces it";
    EXPECT_EQ(log.Lines().size(), 1u);

    UIManager::AddMatchIntoStat("AI");
    EXPECT_EQ(prefs->GetString("STAT"), R"({"_Match":[{"id":1,"opponent":"AI","result":"lose"}]})");
    EXPECT_EQ(Raw(UIManager::kUnreadableStat), stored) << "kept aside exactly as it was";
    ASSERT_EQ(log.Lines().size(), 2u);
    EXPECT_NE(log.Lines()[1].find("kept as \"STAT.unreadable\" and started anew"),
              std::string::npos)
        << log.Lines()[1];

    // A second one never pushes the first out, and is not replaced either.
    Edit("INSERT OR REPLACE INTO prefs VALUES('STAT', 7)");
    UIManager::AddMatchIntoStat("AI");
    EXPECT_EQ(Raw("STAT"), "integer:7");
    EXPECT_EQ(Raw(UIManager::kUnreadableStat), stored);
  }
}

TEST_F(StoredRecordsTest, AnUnreadableProfileIsKeptAsideWhenANewOneIsConfirmed) {
  Edit("INSERT INTO prefs VALUES('PLAYERDATA', x'0102'), ('logintime', '-1')");
  engine::LogCapture log;
  PlayerManager::M_SetPlayerInfo("Ann", 3);
  EXPECT_EQ(prefs->GetString("PLAYERDATA"), "Ann:3");
  EXPECT_EQ(PlayerManager::m_MyPlayerName(), "Ann");
  EXPECT_EQ(Raw("PLAYERDATA.unreadable"), "blob:X'0102'");

  // A readable one is simply replaced.
  PlayerManager::M_SetPlayerInfo("Bo", 1);
  EXPECT_EQ(prefs->GetString("PLAYERDATA"), "Bo:1");
  EXPECT_EQ(Raw("PLAYERDATA.unreadable"), "blob:X'0102'");
}

TEST_F(StoredRecordsTest, StoredTextInTheLogCannotForgeLinesOrFloodIt) {
  const std::string names[] = {
      "Ann\nerror: forged line\x1b[2K",
      std::string(10 * 1024 * 1024, 'n'),
  };
  for (const std::string& name : names) {
    // No colon and index: unreadable, so the log shows it.
    prefs->SetString("PLAYERDATA", name);
    prefs->SetString("logintime", "-1");
    engine::LogCapture log;
    PlayerManager::M_LoadPlayerInfo();
    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0];
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    EXPECT_EQ(line.find('\x1b'), std::string::npos) << line;
    EXPECT_LT(line.size(), 400u);
    EXPECT_EQ(prefs->GetString("PLAYERDATA"), name) << "left as stored";
  }
}

}  // namespace

TEST_F(StoredRecordsTest, EachRecordedMatchKeepsItsMovesUnderItsIdBesideAnUnchangedHistory) {
  UIManager::AddMatchIntoStat("AI");
  EXPECT_EQ(MatchContext::Current().historyId, 1);
  move_log_store::Write(*prefs, 1, {"d4e5", "f6e5"});
  UIManager::UpdateLast("Win");
  UIManager::AddMatchIntoStat("Rook");
  move_log_store::Write(*prefs, MatchContext::Current().historyId, {"h2h3"});
  EXPECT_EQ(prefs->GetString("STAT"), R"({"_Match":[{"id":1,"opponent":"AI","result":"Win"},)"
                                      R"({"id":2,"opponent":"Rook","result":"lose"}]})");
  EXPECT_EQ(prefs->GetString("MOVELOG"),
            R"({"matches":[{"id":1,"moves":["d4e5","f6e5"]},{"id":2,"moves":["h2h3"]}]})");

  // A history begun anew (kept aside, unreadable) reuses ids: their old moves go.
  engine::LogCapture quiet;
  Edit("UPDATE prefs SET value = 'garbage' WHERE key = 'STAT'");
  UIManager::AddMatchIntoStat("AI");
  EXPECT_EQ(prefs->GetString("MOVELOG"), R"({"matches":[{"id":1,"moves":[]}]})");
}

TEST_F(StoredRecordsTest, UnreadableMovesAreKeptAsideOnceAndTheHistoryStillGrows) {
  for (const char* value : {"'{\"matches\":[{\"id\":1,\"moves\":[\"zz\"]}]}'", "x'00ff'", "5"}) {
    SCOPED_TRACE(value);
    Edit(std::string("DELETE FROM prefs; INSERT INTO prefs VALUES('MOVELOG', ") + value + ")");
    const std::string stored = Raw("MOVELOG");
    engine::LogCapture log;
    UIManager::AddMatchIntoStat("AI");
    EXPECT_EQ(prefs->GetString("MOVELOG"), R"({"matches":[{"id":1,"moves":[]}]})");
    EXPECT_EQ(Raw("MOVELOG.unreadable"), stored) << "kept aside exactly as it was";
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("kept as \"MOVELOG.unreadable\" and started anew"),
              std::string::npos)
        << log.Lines()[0];

    // A second unreadable one stays as stored; the history is still kept.
    Edit("INSERT OR REPLACE INTO prefs VALUES('MOVELOG', 'x')");
    UIManager::AddMatchIntoStat("AI");
    move_log_store::Write(*prefs, 2, {"d4e5"});
    EXPECT_EQ(Raw("MOVELOG"), "text:'x'");
    EXPECT_EQ(Raw("MOVELOG.unreadable"), stored);
    EXPECT_NE(prefs->GetString("STAT").find(R"("id":2)"), std::string::npos);
  }
}

TEST_F(StoredRecordsTest, TheRunningMatchsWriterStoresWhatAWholeWriteWouldAndHeedsOtherWrites) {
  prefs->SetString("MOVELOG", R"({"matches":[{"id":1,"moves":["d4e5"]}]})");
  move_log_store::RunningMatchWriter writer;
  ASSERT_TRUE(writer.Write(*prefs, 2, {"d4e5"}));
  ASSERT_TRUE(writer.Write(*prefs, 2, {"d4e5", "f6e5"}));  // the entry alone
  EXPECT_EQ(prefs->GetString("MOVELOG"),
            R"({"matches":[{"id":1,"moves":["d4e5"]},{"id":2,"moves":["d4e5","f6e5"]}]})");
  // Another write since: the record is read again, and nothing of it is lost.
  move_log_store::Write(*prefs, 3, {"a5a6"});
  ASSERT_TRUE(writer.Write(*prefs, 2, {"d4e5", "f6e5", "a5a6"}));
  EXPECT_EQ(prefs->GetString("MOVELOG"),
            R"({"matches":[{"id":1,"moves":["d4e5"]},{"id":2,"moves":["d4e5","f6e5","a5a6"]},)"
            R"({"id":3,"moves":["a5a6"]}]})");
}
