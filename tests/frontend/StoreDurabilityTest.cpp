// The store across crashes: a child adds wins and match records through the
// game's own code and is killed at random moments; after every kill the file
// is sound, the game's store opens it, and nothing the child saw stored is lost.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "frontend/GameStat.h"
#include "frontend/UIManager.h"
#include "support/RawSql.h"
#include "support/TempDir.h"

namespace {

// The child: one win and one history record per step, each acknowledged on
// `ack` only after its put returned.
[[noreturn]] void WriteUntilKilled(const std::filesystem::path& file, int ack) {
  auto opened = engine::PrefStore::Open(file);
  if (!opened) {
    _exit(2);
  }
  engine::Engine engine;
  engine.SetPrefs(opened.store.get());
  for (;;) {
    const auto wins = opened.store->AddToInt("totalwins", 1);
    if (!wins) {
      _exit(3);
    }
    UIManager::AddMatchIntoStat("AI");
    const std::string line = "w\n";
    if (write(ack, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      _exit(4);
    }
  }
}

TEST(StoreDurabilityTest, HundredKillsLoseNothingAcknowledged) {
  TempDir dir;
  const auto file = dir.path() / engine::PrefStore::kFileName;
  std::mt19937 rng(20261224);
  // Kills land anywhere from inside Open to deep in the writes.
  std::uniform_int_distribution<int> delayUs(0, 30000);
  // What the store held before each child, and what it must hold after.
  long wins = 0;
  long records = 0;
  for (int kill = 0; kill < 100; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      WriteUntilKilled(file, fds[1]);
    }
    close(fds[1]);
    std::string acks;
    char buf[4096];
    // Every other kill waits for the first stored step, so that kills deep in
    // the writes happen however slowly a loaded machine starts the child.
    while (kill % 2 == 1 && acks.find('\n') == std::string::npos) {
      const ssize_t n = read(fds[0], buf, sizeof buf);
      ASSERT_GT(n, 0) << "the child ended before its first step";
      acks.append(buf, static_cast<std::size_t>(n));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own: " << status;
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) {
      acks.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    // Each whole line is one step whose win and record were both stored.
    const auto steps = static_cast<long>(std::count(acks.begin(), acks.end(), '\n'));

    if (!std::filesystem::exists(file)) {
      ASSERT_EQ(wins + steps, 0);
      continue;
    }
    ASSERT_EQ(RawQuery(file, "PRAGMA integrity_check"), "ok");
    auto opened = engine::PrefStore::Open(file);
    ASSERT_TRUE(opened) << opened.error;
    // A put may have landed just before the kill, unacknowledged: one more.
    const long storedWins = opened.store->GetInt("totalwins");
    ASSERT_GE(storedWins, wins + steps);
    ASSERT_LE(storedWins, wins + steps + 1);
    const std::string history = opened.store->GetString("STAT");
    long storedRecords = 0;
    if (!history.empty()) {
      const auto stat = GameStat::FromJson(history);
      ASSERT_TRUE(stat) << history.substr(0, 200);
      storedRecords = static_cast<long>(stat->_Match.size());
      for (long i = 0; i < storedRecords; ++i) {
        ASSERT_EQ(stat->_Match[static_cast<std::size_t>(i)].id, i + 1);
      }
    }
    ASSERT_GE(storedRecords, records + steps);
    ASSERT_LE(storedRecords, records + steps + 1);
    EXPECT_FALSE(opened.store->HasKey(UIManager::kUnreadableStat));
    wins = storedWins;
    records = storedRecords;
  }
  EXPECT_GT(wins, 0) << "every kill came before anything was written";
}

// A kill while a store is first made, before it runs in WAL mode, must not
// leave a half-made file (with a hot journal) that every later start refuses.
TEST(StoreDurabilityTest, AKillWhileTheStoreIsFirstMadeLeavesNothingToRefuse) {
  TempDir dir;
  std::mt19937 rng(1224);
  std::uniform_int_distribution<int> delayUs(500, 15000);
  for (int kill = 0; kill < 40; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const auto round = dir.path() / std::to_string(kill);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Nothing but first starts, one store after another, until killed.
      for (int i = 0;; ++i) {
        auto opened = engine::PrefStore::Open(round / std::to_string(i) / "prefs.sqlite3");
        if (!opened || !opened.store->SetInt("totalcoins", 1000)) {
          _exit(2);
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own: " << status;
    if (!std::filesystem::exists(round)) {
      continue;
    }
    for (const auto& store : std::filesystem::directory_iterator(round)) {
      const auto opened = engine::PrefStore::Open(store.path() / "prefs.sqlite3");
      ASSERT_TRUE(opened) << opened.error;
      for (const auto& left : std::filesystem::directory_iterator(store.path())) {
        EXPECT_EQ(left.path().filename().string().find(".new-"), std::string::npos)
            << "a cut-short creation is cleared away: " << left.path();
      }
    }
  }
}

}  // namespace
