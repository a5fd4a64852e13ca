// The account store's file and the tokens it keeps hashes of, and a real
// server over loopback that keeps them on disk.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "TestClient.h"
#include "protocol/Validation.h"
#include "server/AccountStore.h"
#include "server/Server.h"
#include "server/Tokens.h"

namespace server {
namespace {

using namespace protocol;
namespace fs = std::filesystem;

// Each instance gets its own empty directory: the process id keeps parallel runs apart and the
// counter keeps instances within one process apart. The tests declare it before any store or
// server, so it is destroyed after them and the files are closed by the time they are removed.
class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("cc-accounts-" + std::to_string(getpid()) + "-" + std::to_string(counter_++));
    // A directory left by an earlier process with the same id would otherwise bring its accounts
    // into this test.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& Path() const { return path_; }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

// Reads in binary, so the result can be compared byte for byte. A file that cannot be opened gives
// an empty string, not an error.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// Writes two lowercase digits for each byte, the high half first: 0xba gives digits[11] and then
// digits[10], "ba".
std::string Hex(const Tokens::Hash& hash) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : hash) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

TEST(Tokens, AreRandomHexAndHashWithSha256) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const std::optional<std::string> t = Tokens::Generate();
    ASSERT_TRUE(t);
    EXPECT_TRUE(Validation::IsToken(*t)) << *t;
    seen.insert(*t);
  }
  // The set drops duplicates, so 64 entries mean that no two of the 64 tokens were equal.
  EXPECT_EQ(seen.size(), 64u);
  // The standard's own test vectors.
  EXPECT_EQ(Hex(*Tokens::HashOf("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(Hex(*Tokens::HashOf("")),
            "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

TEST(AccountStore, KeepsAccountsAndScoresAcrossReopeningWithTheOwnersModeOnly) {
  TempDir dir;
  const fs::path file = dir.Path() / AccountStore::kFileName;
  const Tokens::Hash hash = *Tokens::HashOf("one");
  // Kept outside the inner scope, which ends the first store before the file is examined and
  // opened a second time.
  std::uint32_t id = 0;
  {
    AccountStore::OpenResult opened = AccountStore::Open(file);
    ASSERT_TRUE(opened) << opened.error;
    id = opened.store->Create(hash, "Ann")->id;
    EXPECT_EQ(opened.store->Report(id, "b", 4), 4);
  }
  struct stat st {};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  // The mask drops the file type bits from st_mode; 0600 is read and write for the owner and
  // nothing for anyone else.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  AccountStore::OpenResult again = AccountStore::Open(file);
  ASSERT_TRUE(again) << again.error;
  const AccountStore::Result<AccountStore::Account> found = again.store->Find(hash);
  ASSERT_TRUE(found.ok && found.value);
  EXPECT_EQ(found.value->id, id);
  EXPECT_EQ(found.value->name, "Ann");
  EXPECT_EQ(again.store->Top("b", 5, id)->own->score, 4);
  // Two accounts can never hold one hash.
  EXPECT_FALSE(again.store->Create(hash, "Bob"));
  // The refused Create must not have left a row behind.
  EXPECT_EQ(again.store->AccountCount(), 1u);
}

// Every case puts a foreign file where the accounts belong. Open has to fail with an error that
// names the path, and the file must hold the same bytes afterwards.
TEST(AccountStore, RefusesAFileThatIsNotOursAndLeavesItAlone) {
  TempDir dir;
  const fs::path file = dir.Path() / AccountStore::kFileName;
  struct Case {
    const char* what;
    std::string sql;    // made with SQLite, or
    // A std::string can hold a NUL. The damaged header passes the length 16 to keep the one that
    // ends its first 16 bytes; built from a plain pointer, the string would stop before it.
    std::string bytes;  // written as they are
  } cases[] = {
      {"text", "", "these are not the accounts you are looking for\n"},
      {"a damaged header", "", std::string("SQLite format 3\0", 16) + std::string(200, '\x7f')},
      {"someone else's database", "CREATE TABLE prefs(key TEXT PRIMARY KEY, value);", ""},
      {"our names, other columns", "CREATE TABLE accounts(x); CREATE TABLE scores(y);", ""},
      {"our table and a trigger",
       "CREATE TABLE accounts(id INTEGER PRIMARY KEY, token_hash BLOB NOT NULL UNIQUE, "
       "name TEXT NOT NULL); CREATE TRIGGER t AFTER INSERT ON accounts BEGIN SELECT 1; END;",
       ""},
  };
  for (const Case& c : cases) {
    // Without this, the SQL of a later case would run against the file of the case before. On the
    // first pass there is nothing to remove, which is no error.
    fs::remove(file);
    if (!c.sql.empty()) {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(db, c.sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    } else {
      // The temporary stream is destroyed at the end of this statement, which flushes it before
      // Slurp takes its snapshot.
      std::ofstream(file, std::ios::binary) << c.bytes;
    }
    const std::string before = Slurp(file);
    AccountStore::OpenResult opened = AccountStore::Open(file);
    EXPECT_FALSE(opened) << c.what;
    EXPECT_NE(opened.error.find(file.string()), std::string::npos) << opened.error;
    EXPECT_TRUE(Slurp(file) == before) << c.what;
    // SQLite keeps its write-ahead log beside the database under this suffix, so one here would
    // show that Open had started to work on a foreign file.
    EXPECT_FALSE(fs::exists(file.string() + "-wal")) << c.what;
  }
}

std::int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The real server on a free port with its accounts in `file`.
class DiskServer {
 public:
  // Bind comes before the thread starts, so the port is known and clients can connect as soon as
  // the constructor returns.
  explicit DiskServer(const fs::path& file) {
    AccountStore::OpenResult opened = AccountStore::Open(file);
    EXPECT_TRUE(opened) << opened.error;
    ServerSettings settings;
    // Port 0 lets the operating system pick a free one, which is read back from what Bind returns.
    settings.port = 0;
    server_ = std::make_unique<Server>(
        settings, SteadyMs, [](std::string_view) {}, std::move(opened.store));
    std::string error;
    const std::optional<std::string> bound = server_->Bind(error);
    EXPECT_TRUE(bound) << error;
    // Takes the digits after the last colon: an address ending in ":40123" gives 40123.
    port_ = static_cast<std::uint16_t>(std::stoi(bound->substr(bound->rfind(':') + 1)));
    thread_ = std::thread([this] { server_->Run(); });
  }
  // Stop has to come first, since join waits for Run to return. The members go only after this
  // body, so the thread has ended before the server is destroyed.
  ~DiskServer() {
    server_->Stop();
    thread_.join();
  }
  std::uint16_t Port() const { return port_; }

 private:
  std::unique_ptr<Server> server_;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

TEST(AccountStoreLoopback, TheServerKeepsOnlyTheTokensHashAndKnowsItAfterARestart) {
  TempDir dir;
  const fs::path file = dir.Path() / AccountStore::kFileName;
  const std::string board = "cornerchess-wins01";
  // Outlives the first server, because the second one is asked about the same token.
  SignedIn ann;
  {
    DiskServer server(file);
    TestClient c(server.Port());
    c.Expect<Welcome>();
    c.Send(SignIn{"", "Ann"});
    ann = c.Expect<SignedIn>();
    ASSERT_TRUE(Validation::IsToken(ann.token));
    c.Send(ReportScore{ann.token, board, 7});
    EXPECT_EQ(c.Expect<ScoreReported>(), (ScoreReported{board, 7}));
    // Someone else's token, and a board the server does not keep, are refused.
    c.Send(ReportScore{std::string(64, '5'), board, 99});
    EXPECT_EQ(c.Expect<Error>(), (Error{ErrorCode::UnknownAccount, 10}));
    c.Send(ReportScore{ann.token, "otherBoard", 99});
    EXPECT_EQ(c.Expect<Error>(), (Error{ErrorCode::UnknownBoard, 10}));
  }

  // Open the file and look: the token's hash is there, the token nowhere,
  // neither in the database nor in its write-ahead log.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT hex(token_hash), name FROM accounts", -1, &s, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  // Copied at once: SQLite's pointer is good only until the statement is stepped again or
  // finalized.
  std::string stored(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
  for (char& ch : stored) {
    // SQLite's hex() writes capitals and Hex writes small letters. The inner cast matters because
    // tolower is undefined for negative values.
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  }
  EXPECT_EQ(stored, Hex(*Tokens::HashOf(ann.token)));
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 1)), "Ann");
  // No second row: the refused reports created no account.
  EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
  sqlite3_finalize(s);
  sqlite3_close(db);
  // Goes through whatever is in the directory, so a log file left beside the database is searched
  // too.
  for (const auto& entry : fs::directory_iterator(dir.Path())) {
    EXPECT_EQ(Slurp(entry.path()).find(ann.token), std::string::npos) << entry.path();
  }

  // The next run of the service knows the account and its wins.
  DiskServer again(file);
  TestClient c(again.Port());
  c.Expect<Welcome>();
  c.Send(SignIn{ann.token, "Ann"});
  EXPECT_EQ(c.Expect<SignedIn>(), ann);
  c.Send(GetLeaderboard{ann.token, board, 10});
  const Leaderboard top = c.Expect<Leaderboard>();
  // The score is still 7, so neither refused report of 99 was counted.
  EXPECT_EQ(top.entries, (std::vector<LeaderboardEntry>{{1, "Ann", 7}}));
  EXPECT_EQ(top.own, top.entries);
}

}  // namespace
}  // namespace server
