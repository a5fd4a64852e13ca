#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/PrefStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<char>;

Bytes ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, const Bytes& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL on the file through a connection of its own, as another program would.
void RawExec(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
  std::string why = err != nullptr ? err : "";
  sqlite3_free(err);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << why;
}

// Each test gets a fresh directory of its own.
class PrefStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "prefstore-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "data" / PrefStore::kFileName;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::unique_ptr<PrefStore> OpenOk() {
    auto r = PrefStore::Open(file_);
    EXPECT_TRUE(r) << r.error;
    EXPECT_TRUE(r.error.empty());
    return std::move(r.store);
  }

  fs::path dir_;
  fs::path file_;
};

TEST_F(PrefStoreTest, CreatesDirectoryAndFileAndValuesSurviveReopening) {
  ASSERT_FALSE(fs::exists(file_.parent_path()));
  {
    auto store = OpenOk();
    ASSERT_TRUE(store);
    EXPECT_TRUE(fs::is_regular_file(file_));
    EXPECT_TRUE(store->SetInt("totalcoins", 1000));
    EXPECT_TRUE(store->SetString("PLAYERDATA", "Player1:3"));
    EXPECT_TRUE(store->SetInt("totalcoins", 1010)) << "a second put replaces the first";
    EXPECT_TRUE(store->SetString("PlayerOwnsQueen", ""));
  }
  auto store = OpenOk();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("totalcoins"), 1010);
  EXPECT_EQ(store->GetString("PLAYERDATA"), "Player1:3");
  EXPECT_TRUE(store->HasKey("PlayerOwnsQueen"));
  EXPECT_EQ(store->GetString("PlayerOwnsQueen", "unset"), "")
      << "an empty string is a stored value, not a missing key";
}

TEST_F(PrefStoreTest, PutsSurviveTheDeathOfTheWritingProcess) {
  ASSERT_TRUE(OpenOk());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto r = PrefStore::Open(file_);
    const bool ok = r && r.store->SetInt("totalwins", 7) && r.store->SetString("STAT", "[]");
    // Dies without closing anything: only what each put committed remains.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);

  auto store = OpenOk();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("totalwins"), 7);
  EXPECT_EQ(store->GetString("STAT"), "[]");
}

TEST_F(PrefStoreTest, IntegersAndStringsStayDistinctAndMissingKeysGiveTheDefault) {
  auto store = OpenOk();
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->SetInt("count", 5));
  ASSERT_TRUE(store->SetString("flag", "7"));

  EXPECT_EQ(store->GetString("count", "dflt"), "dflt") << "an integer does not read as text";
  EXPECT_EQ(store->GetInt("flag", 3), 3) << "text does not read as an integer";
  EXPECT_TRUE(store->HasKey("count"));
  EXPECT_TRUE(store->HasKey("flag"));

  EXPECT_FALSE(store->HasKey("absent"));
  EXPECT_EQ(store->GetInt("absent"), 0);
  EXPECT_EQ(store->GetInt("absent", 42), 42);
  EXPECT_EQ(store->GetString("absent"), "");
  EXPECT_EQ(store->GetString("absent", "true"), "true");

  ASSERT_TRUE(store->SetString("count", "now text"));
  EXPECT_EQ(store->GetInt("count", -1), -1) << "a put may change a key's kind";
  EXPECT_EQ(store->GetString("count"), "now text");

  for (int v : {INT_MIN, -1, 0, INT_MAX}) {
    ASSERT_TRUE(store->SetInt("edge", v));
    EXPECT_EQ(store->GetInt("edge", 12345), v);
  }
}

TEST_F(PrefStoreTest, IntegersBeyondThirtyTwoBitsReadAsTheDefault) {
  ASSERT_TRUE(OpenOk());
  RawExec(file_, "INSERT INTO prefs VALUES('big', 4294967296), ('real', 1.5)");
  auto store = OpenOk();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("big", -3), -3) << "no silent truncation to the low 32 bits";
  EXPECT_EQ(store->GetInt("real", -3), -3);
  EXPECT_EQ(store->GetString("real", "x"), "x");
}

TEST_F(PrefStoreTest, KeysAreCaseSensitive) {
  auto store = OpenOk();
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->SetString("STAT", "upper"));
  ASSERT_TRUE(store->SetString("stat", "lower"));
  EXPECT_EQ(store->GetString("STAT"), "upper");
  EXPECT_EQ(store->GetString("stat"), "lower");
  EXPECT_FALSE(store->HasKey("Stat"));
}

TEST_F(PrefStoreTest, HostileKeysAndValuesAreStoredVerbatim) {
  const std::vector<std::string> hostile = {
      "'); DROP TABLE prefs;--",
      "\"; DELETE FROM prefs; --",
      "a'b\"c`d",
      "?1 ?2 :name @x $y",
      "%s%n%x",
      "x' OR '1'='1",
      std::string("nul\0inside", 10),
      "caf\xc3\xa9 \xe2\x99\x9e",
      "line\nbreak\ttab",
      "",
      std::string(100000, 'q'),
  };
  {
    auto store = OpenOk();
    ASSERT_TRUE(store);
    for (size_t i = 0; i < hostile.size(); ++i) {
      ASSERT_TRUE(store->SetString(hostile[i], hostile[(i + 1) % hostile.size()]));
      ASSERT_TRUE(store->SetString("value" + std::to_string(i), hostile[i]));
    }
  }
  auto store = OpenOk();
  ASSERT_TRUE(store) << "the table is still there";
  for (size_t i = 0; i < hostile.size(); ++i) {
    EXPECT_EQ(store->GetString(hostile[i], "missing"), hostile[(i + 1) % hostile.size()])
        << "key #" << i;
    EXPECT_EQ(store->GetString("value" + std::to_string(i), "missing"), hostile[i])
        << "value #" << i;
  }
  EXPECT_FALSE(store->HasKey("nul")) << "a key is not cut at an embedded NUL";
}

TEST_F(PrefStoreTest, RunsInWalModeWithFullSync) {
  auto store = OpenOk();
  ASSERT_TRUE(store);
  const auto s = store->CurrentSettings();
  EXPECT_EQ(s.journalMode, "wal");
  EXPECT_EQ(s.synchronous, 2);
}

TEST_F(PrefStoreTest, AFailedWriteReturnsFalseAndIsReported) {
  auto store = OpenOk();
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->SetString("BoardType", "blackandwhite"));
  // Another program vetoes every write from now on.
  RawExec(file_,
          "CREATE TRIGGER veto_insert BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'vetoed'); "
          "END; CREATE TRIGGER veto_update BEFORE UPDATE ON prefs BEGIN SELECT RAISE(ABORT, "
          "'vetoed'); END;");

  std::vector<std::string> lines;
  store->SetLogSink([&](std::string_view l) { lines.emplace_back(l); });
  EXPECT_FALSE(store->SetString("BoardType", "whiteandbrown"));
  EXPECT_FALSE(store->SetInt("totalcoins", 5));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("\"BoardType\""), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("vetoed"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("\"totalcoins\""), std::string::npos) << lines[1];
  EXPECT_EQ(store->GetString("BoardType"), "blackandwhite");
  EXPECT_FALSE(store->HasKey("totalcoins"));

  store->SetLogSink(nullptr);
  LogCapture capture;
  EXPECT_FALSE(store->SetString("TableType", "park"));
  ASSERT_EQ(capture.Lines().size(), 1u) << "without a sink, the game's log hears of it";
  EXPECT_NE(capture.Lines()[0].find("\"TableType\""), std::string::npos);
}

// A file the store must refuse, and leave byte for byte as it found it.
struct Refused {
  const char* name;
  std::function<Bytes(const fs::path& scratch)> make;
  const char* reason;  // a word the error must contain
};

Bytes RealDatabase(const fs::path& scratch) {
  auto r = PrefStore::Open(scratch);
  if (!r) {
    ADD_FAILURE() << r.error;
    return {};
  }
  for (int i = 0; i < 400; ++i) {
    r.store->SetString("key" + std::to_string(i),
                       std::string(200, static_cast<char>('a' + i % 26)));
  }
  r.store.reset();
  return ReadAll(scratch);
}

Bytes Truncated(const fs::path& scratch, double fraction) {
  Bytes b = RealDatabase(scratch);
  b.resize(static_cast<size_t>(static_cast<double>(b.size()) * fraction));
  return b;
}

Bytes BuiltBy(const fs::path& scratch, const std::string& sql) {
  RawExec(scratch, sql);
  return ReadAll(scratch);
}

TEST_F(PrefStoreTest, RefusesDamagedAndForeignFilesAndLeavesThemUntouched) {
  const std::vector<Refused> cases = {
      {"random bytes",
       [](const fs::path&) {
         std::mt19937 rng(1234);
         Bytes b(8192);
         for (char& c : b) {
           c = static_cast<char>(rng());
         }
         return b;
       },
       "not a database"},
      {"ten garbage bytes",
       [](const fs::path&) { return Bytes{'g', 'a', 'r', 'b', 'a', 'g', 'e', 1, 2, 3}; },
       "not a database"},
      {"a text file",
       [](const fs::path&) {
         std::string s = "PLAYERDATA=Player1:3\n";
         s.resize(4096, '#');
         return Bytes(s.begin(), s.end());
       },
       "not a database"},
      {"a real store cut in half", [](const fs::path& p) { return Truncated(p, 0.5); }, "damaged"},
      {"a real store cut mid-page", [](const fs::path& p) { return Truncated(p, 0.37); },
       "damaged"},
      {"a real store cut to its first page and a bit",
       [](const fs::path& p) {
         Bytes b = RealDatabase(p);
         b.resize(4096 + 1000);
         return b;
       },
       "damaged"},
      {"a rollback-journal store cut in half",
       [](const fs::path& p) {
         // Not yet in WAL mode, so switching modes too early would rewrite its header.
         std::string sql =
             "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";
         for (int i = 0; i < 400; ++i) {
           sql += "INSERT INTO prefs VALUES('k" + std::to_string(i) + "', printf('%.200c', 'v'));";
         }
         Bytes b = BuiltBy(p, sql);
         b.resize(b.size() / 2);
         return b;
       },
       "damaged"},
      {"another program's database",
       [](const fs::path& p) { return BuiltBy(p, "CREATE TABLE accounts(id INTEGER, name TEXT)"); },
       "another program"},
      {"a prefs table with a rowid",
       [](const fs::path& p) {
         return BuiltBy(p, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value)");
       },
       "shape"},
      {"a prefs table with a typed value",
       [](const fs::path& p) {
         return BuiltBy(
             p, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value TEXT) WITHOUT ROWID");
       },
       "shape"},
      {"a prefs table with a third column",
       [](const fs::path& p) {
         return BuiltBy(
             p, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value, extra) WITHOUT ROWID");
       },
       "shape"},
      {"a real store whose header says only a newer SQLite may write it",
       [](const fs::path& p) {
         Bytes b = RealDatabase(p);
         b[18] = 3;  // the file format's write version
         return b;
       },
       "newer"},
      {"a prefs view",
       [](const fs::path& p) {
         return BuiltBy(p, "CREATE VIEW prefs AS SELECT 1 AS key, 2 AS value");
       },
       "shape"},
  };
  fs::create_directories(file_.parent_path());
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* suffix : {"", "-wal", "-shm"}) {
      fs::remove(file_.string() + suffix);
    }
    const Bytes before = c.make(file_);
    ASSERT_FALSE(before.empty());
    WriteAll(file_, before);
    for (const char* suffix : {"-wal", "-shm"}) {
      fs::remove(file_.string() + suffix);
    }

    auto r = PrefStore::Open(file_);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.store, nullptr);
    EXPECT_NE(r.error.find(file_.string()), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << "one line: " << r.error;
    EXPECT_EQ(ReadAll(file_), before) << "the file's bytes changed";
    EXPECT_FALSE(PrefStore::Open(file_)) << "a second attempt refuses it just the same";
    EXPECT_EQ(ReadAll(file_), before);
  }
}

TEST_F(PrefStoreTest, AcceptsAPrefsTableMadeByAnotherToolWithTheSameShape) {
  fs::create_directories(file_.parent_path());
  RawExec(file_,
          "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
          "INSERT INTO prefs VALUES('totalcoins', 250), ('TableType', 'park');");
  auto store = OpenOk();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("totalcoins"), 250);
  EXPECT_EQ(store->GetString("TableType"), "park");
}

TEST_F(PrefStoreTest, RefusesAPathThatIsADirectory) {
  fs::create_directories(file_);
  auto r = PrefStore::Open(file_);
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find(file_.string()), std::string::npos) << r.error;
  EXPECT_TRUE(fs::is_directory(file_));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(PrefStoreTest, CountersAddSaturateAndNeverReplaceWhatTheyCannotRead) {
  auto store = OpenOk();
  auto& prefs = *store;
  EXPECT_EQ(prefs.AddToInt("totalwins", 1), 1) << "missing counts as 0";
  EXPECT_EQ(prefs.AddToInt("totalwins", 1), 2);
  prefs.SetInt("totalcoins", 2147483640);
  EXPECT_EQ(prefs.AddToInt("totalcoins", 10), 2147483647);
  EXPECT_EQ(prefs.GetInt("totalcoins"), 2147483647);
  prefs.SetString("totalcoins2", "1000");
  EXPECT_EQ(prefs.AddToInt("totalcoins2", 10), std::nullopt);
  EXPECT_EQ(prefs.GetString("totalcoins2"), "1000") << "text is left as it was";
}

}  // namespace
}  // namespace engine
