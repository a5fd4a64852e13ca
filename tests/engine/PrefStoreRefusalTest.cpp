// Files the store must refuse, checked before anything could write: the
// refused file and the journal or log next to it keep every byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/PrefStore.h"
#include "support/FileDigest.h"
#include "support/RawSql.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOurTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;";

// Enough rows that an uncommitted insert spills pages into the file itself.
std::string ManyRows(const std::string& table) {
  std::string sql;
  for (int i = 0; i < 400; ++i) {
    sql +=
        "INSERT INTO " + table + " VALUES('k" + std::to_string(i) + "', printf('%.1000c', 'v'));";
  }
  return sql;
}

// A rollback-journal database whose writer died in the middle of a transaction
// that had already written into the file: its journal is hot.
void HotJournal(const fs::path& file, const std::string& createTable, const std::string& table) {
  RawExec(file, "PRAGMA journal_mode=DELETE;" + createTable + "INSERT INTO " + table +
                    " VALUES('totalcoins', 1234);");
  RawExec(file, "PRAGMA cache_size=2; BEGIN;" + ManyRows(table), /*die=*/true);
  ASSERT_GT(fs::file_size(file.string() + "-journal"), 0u) << "no hot journal";
}

struct Refusal {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* reason;  // a word the error must contain
};

class PrefStoreRefusalTest : public ::testing::Test {
 protected:
  fs::path File() const { return dir.path() / PrefStore::kFileName; }
  std::vector<FileDigest> Digests() const {
    std::vector<FileDigest> out;
    for (const char* suffix : {"", "-journal", "-wal"}) {
      out.push_back(FileDigest::Of(File().string() + suffix));
    }
    return out;
  }
  void ExpectRefusedAndUntouched(const Refusal& c) {
    SCOPED_TRACE(c.name);
    c.make(File());
    const auto before = Digests();
    for (int attempt = 0; attempt < 2; ++attempt) {
      const auto r = PrefStore::Open(File());
      EXPECT_FALSE(r);
      EXPECT_NE(r.error.find(File().string()), std::string::npos) << r.error;
      EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
      EXPECT_NE(r.error.find("left as it is"), std::string::npos) << r.error;
      EXPECT_EQ(Digests(), before) << "the database, -journal and -wal must keep every byte";
    }
  }

  TempDir dir;
};

TEST_F(PrefStoreRefusalTest, AHotJournalIsNeitherRolledBackNorDeleted) {
  const Refusal cases[] = {
      {"another program's database",
       [](const fs::path& f) {
         HotJournal(f, "CREATE TABLE accounts(name TEXT, value);", "accounts");
       },
       "journal"},
      {"a store of our shape in rollback mode",
       [](const fs::path& f) { HotJournal(f, kOurTable, "prefs"); }, "journal"},
  };
  for (const Refusal& c : cases) {
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    ExpectRefusedAndUntouched(c);
  }
}

TEST_F(PrefStoreRefusalTest, AnotherProgramsWriteAheadLogIsNotFoldedIn) {
  ExpectRefusedAndUntouched(
      {"a WAL database whose writer died",
       [](const fs::path& f) {
         RawExec(f, "PRAGMA journal_mode=WAL; CREATE TABLE accounts(name TEXT, value);");
         RawExec(f, "PRAGMA journal_mode=WAL;" + ManyRows("accounts"), /*die=*/true);
         ASSERT_GT(fs::file_size(f.string() + "-wal"), 0u);
       },
       "another program"});
}

TEST_F(PrefStoreRefusalTest, OnlyOurExactTableIsAccepted) {
  auto built = [](std::string sql) {
    return [sql](const fs::path& f) {
      RawExec(f, sql + "INSERT INTO prefs VALUES('PLAYERDATA', 'Player1:3'), ('totalcoins', 900);");
    };
  };
  const std::string ours = kOurTable;
  const Refusal cases[] = {
      {"a trigger on it",
       built(ours + "CREATE TRIGGER wipe AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END;"),
       "trigger"},
      {"an index on it", built(ours + "CREATE INDEX by_value ON prefs(value);"), "index"},
      {"a view beside it", built(ours + "CREATE VIEW coins AS SELECT value FROM prefs;"), "view"},
      {"another table beside it", built(ours + "CREATE TABLE extra(x);"), "table"},
      {"a collation on the key",
       built("CREATE TABLE prefs(key TEXT COLLATE NOCASE PRIMARY KEY NOT NULL, value) WITHOUT "
             "ROWID;"),
       "shape"},
      {"a check constraint",
       built("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value CHECK(length(value) < 50)) "
             "WITHOUT ROWID;"),
       "shape"},
      {"a unique value",
       built("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value UNIQUE) WITHOUT ROWID;"),
       "shape"},
      {"a default value",
       built("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value DEFAULT 0) WITHOUT ROWID;"),
       "shape"},
      {"words run together differently",
       built("CREATE TABLE prefs(keyT EXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"), "shape"},
      {"a quoted name",
       built("CREATE TABLE prefs(\"key\" TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"),
       "shape"},
      {"a key that replaces on conflict",
       built("CREATE TABLE prefs(key TEXT PRIMARY KEY ON CONFLICT REPLACE NOT NULL, value) "
             "WITHOUT ROWID;"),
       "shape"},
  };
  for (const Refusal& c : cases) {
    fs::remove_all(dir.path());
    fs::create_directories(dir.path());
    ExpectRefusedAndUntouched(c);
  }
}

TEST_F(PrefStoreRefusalTest, OurTableWrittenAnotherWayIsAccepted) {
  RawExec(File(),
          "create table prefs (\n  key text primary key not null,\n  value\n) without rowid;"
          "INSERT INTO prefs VALUES('totalcoins', 900);");
  const auto r = PrefStore::Open(File());
  ASSERT_TRUE(r) << r.error;
  EXPECT_EQ(r.store->GetInt("totalcoins"), 900);
}

}  // namespace
}  // namespace engine
