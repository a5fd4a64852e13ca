// Writes that must land together, copies kept aside, and writes that cannot
// land: a full disk, a read-only data directory.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/PrefStore.h"
#include "support/Child.h"
#include "support/RawSql.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PrefStoreWritesTest : public ::testing::Test {
 protected:
  fs::path File() const { return dir.path() / PrefStore::kFileName; }
  std::unique_ptr<PrefStore> OpenOk() {
    auto r = PrefStore::Open(File());
    EXPECT_TRUE(r) << r.error;
    return std::move(r.store);
  }
  TempDir dir;
};

TEST_F(PrefStoreWritesTest, ATransactionLandsWholeOnCommitAndNotAtAllWithout) {
  auto store = OpenOk();
  ASSERT_TRUE(store);
  store->SetInt("totalcoins", 5);
  {
    PrefStore::Transaction t(*store);
    ASSERT_TRUE(t);
    EXPECT_TRUE(store->SetString("logintime", "-1"));
    EXPECT_TRUE(store->SetInt("totalcoins", 1000));
  }  // left without Commit
  EXPECT_FALSE(store->HasKey("logintime"));
  EXPECT_EQ(store->GetInt("totalcoins"), 5);
  {
    PrefStore::Transaction t(*store);
    EXPECT_TRUE(store->SetString("logintime", "-1"));
    EXPECT_TRUE(store->SetInt("totalcoins", 1000));
    EXPECT_TRUE(t.Commit());
    EXPECT_FALSE(t.Commit()) << "a transaction commits once";
  }
  store.reset();
  store = OpenOk();
  EXPECT_EQ(store->GetString("logintime"), "-1");
  EXPECT_EQ(store->GetInt("totalcoins"), 1000);
  EXPECT_TRUE(store->SetInt("totalwins", 1)) << "single puts work again after the scope";
}

TEST_F(PrefStoreWritesTest, KeepAsideCopiesTheValueExactlyAndOnlyOnce) {
  auto store = OpenOk();
  ASSERT_TRUE(store);
  store.reset();
  RawExec(File(), "INSERT INTO prefs VALUES('STAT', x'00ff10'), ('n', 2.5)");
  store = OpenOk();
  EXPECT_TRUE(store->KeepAside("STAT", "STAT.unreadable"));
  EXPECT_FALSE(store->KeepAside("n", "STAT.unreadable")) << "the first copy stays";
  EXPECT_FALSE(store->KeepAside("missing", "missing.unreadable")) << "nothing to copy";
  EXPECT_FALSE(store->HasKey("missing.unreadable"));
  store.reset();
  EXPECT_EQ(RawQuery(File(), "SELECT quote(value) FROM prefs WHERE key = 'STAT.unreadable'"),
            "X'00FF10'");
}

// A child fills the store until the disk is full; the parent reads it after.
TEST_F(PrefStoreWritesTest, AFullDiskLosesNothingStoredAndSaysSo) {
  {
    auto store = OpenOk();
    ASSERT_TRUE(store);
    store->SetString("PLAYERDATA", "Ann:2");
    store->SetInt("totalcoins", 1234);
    store->SetString("STAT", std::string(3000, 's'));
  }
  int acks[2];
  ASSERT_EQ(pipe(acks), 0);
  const int code = RunInChild([&] {
    close(acks[0]);
    auto r = PrefStore::Open(File());
    if (!r || !LimitFileSizes(256 * 1024)) {
      return 2;
    }
    std::string failure;
    r.store->SetLogSink([&](std::string_view line) { failure = line; });
    for (int i = 0; i < 10000; ++i) {
      const std::string key = "big" + std::to_string(i);
      if (!r.store->SetString(key, std::string(5000, static_cast<char>('a' + i % 26)))) {
        break;
      }
      const std::string ack = key + "\n";
      if (write(acks[1], ack.data(), ack.size()) != static_cast<ssize_t>(ack.size())) {
        return 3;
      }
    }
    const std::string last = "failure " + failure + "\n";
    return write(acks[1], last.data(), last.size()) == static_cast<ssize_t>(last.size()) ? 0 : 3;
  });
  close(acks[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = read(acks[0], buf, sizeof buf)) > 0;) {
    out.append(buf, static_cast<std::size_t>(n));
  }
  close(acks[0]);
  ASSERT_EQ(code, 0) << out;

  std::vector<std::string> acked;
  std::string failure;
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = out.find('\n', at);
    const std::string line = out.substr(at, end - at);
    at = end + 1;
    if (line.starts_with("failure ")) {
      failure = line.substr(8);
    } else {
      acked.push_back(line);
    }
  }
  ASSERT_FALSE(acked.empty()) << "the limit left no room at all";
  ASSERT_LT(acked.size(), 10000u) << "the limit was never reached";
  EXPECT_NE(failure.find("the disk is full"), std::string::npos) << failure;
  EXPECT_NE(failure.find("\"big" + std::to_string(acked.size()) + "\""), std::string::npos)
      << failure;

  EXPECT_EQ(RawQuery(File(), "PRAGMA integrity_check"), "ok");
  auto store = OpenOk();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetString("PLAYERDATA"), "Ann:2");
  EXPECT_EQ(store->GetInt("totalcoins"), 1234);
  EXPECT_EQ(store->GetString("STAT"), std::string(3000, 's'));
  for (std::size_t i = 0; i < acked.size(); ++i) {
    EXPECT_EQ(store->GetString(acked[i]).size(), 5000u) << acked[i];
  }
  EXPECT_TRUE(store->SetInt("totalwins", 1)) << "with room again, writes land";
}

TEST_F(PrefStoreWritesTest, AReadOnlyDataDirectoryIsNamed) {
  // Root may write anywhere, so the child gives up root first.
  const fs::path data = dir.path() / "data";
  fs::create_directories(data);
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(data.c_str(), 0555), 0);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const int code = RunInChild([&] {
    close(report[0]);
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
      return 2;
    }
    const auto r = PrefStore::Open(data / PrefStore::kFileName);
    const std::string error = r ? "" : r.error;
    return write(report[1], error.data(), error.size()) == static_cast<ssize_t>(error.size()) ? 0
                                                                                              : 3;
  });
  close(report[1]);
  std::string error;
  char buf[4096];
  for (ssize_t n; (n = read(report[0], buf, sizeof buf)) > 0;) {
    error.append(buf, static_cast<std::size_t>(n));
  }
  close(report[0]);
  ASSERT_EQ(code, 0);
  EXPECT_NE(error.find("the data directory " + data.string() + " is read-only"), std::string::npos)
      << error;
  EXPECT_FALSE(fs::exists(data / PrefStore::kFileName));
}

}  // namespace
}  // namespace engine
