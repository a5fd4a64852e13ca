#include "engine/PrefStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace {

constexpr const char* kOurTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* kSelect = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kAside =
    "INSERT INTO prefs(key, value) SELECT ?2, value FROM prefs WHERE key = ?1 "
    "ON CONFLICT(key) DO NOTHING";

// Closes a connection that failed its checks. The last close of a WAL database
// would otherwise checkpoint into the main file, and we promised not to touch it.
struct RefusedDb {
  sqlite3* db = nullptr;
  ~RefusedDb() {
    if (db != nullptr) {
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      sqlite3_close_v2(db);
    }
  }
  sqlite3* Release() { return std::exchange(db, nullptr); }
};

// Finalises on every path out.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// Resets a cached statement when a use of it ends, so that it holds no read
// transaction open and no stale bindings.
struct ResetOnExit {
  sqlite3_stmt* stmt;
  ~ResetOnExit() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

std::string Text(sqlite3_stmt* s, int column) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return p == nullptr ? std::string() : std::string(p, sqlite3_column_bytes(s, column));
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         sqlite3_strnicmp(a.data(), b.data(), static_cast<int>(a.size())) == 0;
}

// The first column of the first row as text ("" when there is no row); on
// failure `ok` is false and the result is the reason.
std::string FirstText(sqlite3* db, const char* sql, bool* ok) {
  Statement s;
  *ok = false;
  if (sqlite3_prepare_v2(db, sql, -1, &s.stmt, nullptr) != SQLITE_OK) {
    return sqlite3_errmsg(db);
  }
  int rc = sqlite3_step(s.stmt);
  if (rc == SQLITE_ROW) {
    *ok = true;
    return Text(s.stmt, 0);
  }
  if (rc == SQLITE_DONE) {
    *ok = true;
    return "";
  }
  return sqlite3_errmsg(db);
}

// SQL text as its words and marks, in lower case: two texts with the same
// tokens differ only in case and layout. Quotes and comments stay marks, so a
// quoted name or a comment makes the text differ.
std::vector<std::string> Tokens(std::string_view sql) {
  const auto word = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  std::vector<std::string> out;
  for (std::size_t i = 0; i < sql.size();) {
    const char c = sql[i];
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v') {
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    if (word(c)) {
      while (end < sql.size() && word(sql[end])) {
        ++end;
      }
    }
    std::string token(sql.substr(i, end - i));
    for (char& t : token) {
      t = static_cast<char>(t >= 'A' && t <= 'Z' ? t - 'A' + 'a' : t);
    }
    out.push_back(std::move(token));
    i = end;
  }
  return out;
}

// Checks, reading only, that the schema is ours: nothing at all (a new file),
// or our prefs table exactly as we create it and nothing else. A trigger, an
// index, a collation or a constraint would change what our writes do, so any
// of them makes the file someone else's. Returns the reason; empty when fine.
std::string CheckSchema(sqlite3* db) {
  Statement rows;
  if (sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema ORDER BY rowid", -1,
                         &rows.stmt, nullptr) != SQLITE_OK) {
    return sqlite3_errmsg(db);
  }
  bool prefs = false;
  std::string extra;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
    const std::string type = Text(rows.stmt, 0);
    const std::string name = Text(rows.stmt, 1);
    if (EqualsNoCase(name, "prefs")) {
      if (type != "table" || Tokens(Text(rows.stmt, 2)) != Tokens(kOurTable)) {
        return "its prefs table has an unexpected shape";
      }
      prefs = true;
    } else if (extra.empty()) {
      extra = type + " \"" + Log::Escape(name, 80) + "\"";
    }
  }
  if (rc != SQLITE_DONE) {
    return sqlite3_errmsg(db);
  }
  if (!prefs) {
    // An empty database is ours to set up; one with other tables belongs to
    // some other program.
    return extra.empty() ? "" : "it is another program's database (no prefs table)";
  }
  if (!extra.empty()) {
    return "it holds more than the game's prefs table (a " + extra + ")";
  }
  return "";
}

// Whether a write that failed met a disk with no room left: too little free
// space, or a file at this process's size limit. SQLite reports many of these
// as plain I/O errors, and the errno behind them is often gone by then.
bool OutOfRoom(const std::filesystem::path& file) {
  constexpr unsigned long long kRoom = 1 << 20;  // a few of the largest pages
  struct statvfs fs {};
  const auto dir = file.parent_path();
  if (statvfs(dir.empty() ? "." : dir.c_str(), &fs) == 0 &&
      static_cast<unsigned long long>(fs.f_bavail) * fs.f_frsize < kRoom) {
    return true;
  }
  rlimit limit{};
  if (getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
    return false;
  }
  for (const char* suffix : {"", "-wal", "-journal"}) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file.string() + suffix, ec);
    if (!ec && size + kRoom / 8 > limit.rlim_cur) {
      return true;
    }
  }
  return false;
}

// Why a call on `file` failed, in the player's words where SQLite's are
// unclear: a full disk often surfaces as "disk I/O error".
std::string Why(sqlite3* db, int rc, const std::filesystem::path& file) {
  const int primary = rc & 0xff;
  if (primary == SQLITE_FULL) {
    return "the disk is full";
  }
  if (primary == SQLITE_IOERR) {
    const int err = sqlite3_system_errno(db);
    if (err == ENOSPC || err == EFBIG || err == EDQUOT || OutOfRoom(file)) {
      return "the disk is full";
    }
  }
  // A failed bind leaves the connection's own message stale.
  return rc == sqlite3_extended_errcode(db) ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// The directory cannot take new files (the store needs its -wal and -shm).
bool ReadOnlyDirectory(const std::filesystem::path& dir) {
  return access(dir.empty() ? "." : dir.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS);
}

// Binds with an explicit length, so text may hold any byte; refuses what an
// int length cannot describe instead of letting it wrap.
int BindText(sqlite3_stmt* s, int index, std::string_view text) {
  if (text.size() > static_cast<std::size_t>(INT_MAX)) {
    return SQLITE_TOOBIG;
  }
  // A null pointer would bind SQL NULL; an empty string must stay text.
  const char* p = text.data() != nullptr ? text.data() : "";
  return sqlite3_bind_text(s, index, p, static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string Quoted(std::string_view key) {
  return "\"" + Log::Escape(key) + "\"";
}

// Looks into an existing file on a connection that cannot write, so that
// nothing is rolled back, folded in or converted before the file is known to be
// ours. Returns the reason to refuse it; empty when it is fine to open.
std::string Inspect(const std::filesystem::path& file) {
  RefusedDb check;
  const int rc = sqlite3_open_v2(file.c_str(), &check.db, SQLITE_OPEN_READONLY, nullptr);
  if (rc != SQLITE_OK) {
    return check.db != nullptr ? sqlite3_errmsg(check.db) : sqlite3_errstr(rc);
  }
  sqlite3* db = check.db;
  sqlite3_extended_result_codes(db, 1);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_busy_timeout(db, 2000);

  // Why a read failed: the first read is where a hot journal shows.
  const auto failed = [&](const std::string& result) -> std::string {
    switch (sqlite3_extended_errcode(db)) {
      case SQLITE_READONLY_ROLLBACK:
        // Rolling it back would rewrite the file; that is its writer's business.
        return "a transaction that another connection left unfinished waits in " +
               Log::Escape(file.string() + "-journal", 1024);
      case SQLITE_CORRUPT:
        return "it is damaged: " + result;
      default:
        // SQLite's own words say "not a database" for a foreign file.
        return result;
    }
  };
  bool ok = false;
  if (std::string result = FirstText(db, "SELECT count(*) FROM sqlite_schema", &ok); !ok) {
    return failed(result);
  }
  // A header whose write version is past ours opens read-only, and every later
  // write would fail: refuse it now, while nothing has been lost.
  if (std::ifstream in(file, std::ios::binary); in) {
    char header[20] = {};
    if (in.read(header, sizeof header) && static_cast<unsigned char>(header[18]) > 2) {
      return "it was written by a newer SQLite, which this game can only read";
    }
  }
  // The schema first, which is quick: a foreign file need not be read whole.
  if (std::string why = CheckSchema(db); !why.empty()) {
    return why;
  }
  // The full check: the quick one misses rows out of key order, which only
  // the first write would meet.
  const std::string result = FirstText(db, "PRAGMA integrity_check(1)", &ok);
  if (!ok) {
    return failed(result);
  }
  if (result != "ok") {
    return "it is damaged: " + Log::Escape(result);
  }
  return "";
}

// Removes what creations cut short by a crash left: "<file>.new-<pid>" and its
// journal, log and index, for processes that no longer run.
void RemoveStaleCreations(const std::filesystem::path& file) {
  const std::string prefix = file.filename().string() + ".new-";
  std::error_code ec;
  const auto dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) {
      continue;
    }
    long pid = 0;
    const char* digits = name.c_str() + prefix.size();
    const auto [end, rc] = std::from_chars(digits, name.c_str() + name.size(), pid);
    if (rc == std::errc{} && end != digits && pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 &&
        errno == ESRCH) {
      std::filesystem::remove(entry.path(), ec);
    }
  }
}

// Makes a new store under a name of its own and links it into place whole, so
// that a crash during the first writes (which run under a rollback journal
// until WAL mode is on) never leaves a half-made file, with a hot journal,
// where the game looks for its store. Returns the reason on failure.
std::string CreateFresh(const std::filesystem::path& file) {
  const std::string fresh = file.string() + ".new-" + std::to_string(getpid());
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::error_code ec;
    std::filesystem::remove(fresh + suffix, ec);
  }
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(fresh.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  bool ok = false;
  std::string why;
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db, 1);
    bool read = false;
    const std::string mode = FirstText(db, "PRAGMA journal_mode=WAL", &read);
    if (!read) {
      why = Why(db, sqlite3_extended_errcode(db), fresh);
    } else if (!EqualsNoCase(mode, "wal")) {
      why = "it cannot be put in WAL mode (mode is " + mode + ")";
    } else if (sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) !=
                   SQLITE_OK ||
               sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
      why = Why(db, sqlite3_extended_errcode(db), fresh);
    } else {
      ok = true;
    }
  } else {
    why = db != nullptr ? Why(db, rc, fresh) : sqlite3_errstr(rc);
  }
  // The last close folds the log into the file and removes it.
  if (sqlite3_close(db) != SQLITE_OK) {
    if (ok) {
      ok = false;
      why = Why(db, sqlite3_extended_errcode(db), fresh);
    }
    sqlite3_close_v2(db);
  }
  // A log left behind means the fold failed: the file alone is not the store.
  if (ok && std::filesystem::exists(fresh + "-wal")) {
    ok = false;
    why = OutOfRoom(fresh) ? "the disk is full" : "the new store could not be completed";
  }
  if (ok) {
    if (std::string bad = Inspect(fresh); !bad.empty()) {
      ok = false;
      why = "the new store could not be completed: " + bad;
    }
  }
  if (ok && link(fresh.c_str(), file.c_str()) != 0 && errno != EEXIST) {
    // EEXIST: another game process made the store first; that one is used.
    ok = false;
    why = std::string("cannot put the new store in place: ") + std::strerror(errno);
  }
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
    std::error_code ec;
    std::filesystem::remove(fresh + suffix, ec);
  }
  if (ok) {
    // The new name is on disk before anything is stored under it.
    const auto dir = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    if (const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY); fd >= 0) {
      fsync(fd);
      close(fd);
    }
  }
  return why;
}

}  // namespace

PrefStore::OpenResult PrefStore::Open(const std::filesystem::path& file) {
  auto fail = [&](std::string_view why) {
    OpenResult r;
    r.error = "cannot use preference file " + Log::Escape(file.string(), 1024) + ": ";
    r.error.append(why);
    for (char& c : r.error) {
      if (c == '\n' || c == '\r') {
        c = ' ';
      }
    }
    return r;
  };
  // For a file we looked into and refused: say that it is kept as it was.
  auto refuse = [&](std::string_view why) {
    return fail(std::string(why) + "; it was left as it is");
  };

  std::error_code ec;
  const auto dir = file.parent_path();
  if (!dir.empty()) {
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      return fail("cannot create its directory " + Log::Escape(dir.string(), 1024) + ": " +
                  ec.message());
    }
  }
  RemoveStaleCreations(file);
  if (ReadOnlyDirectory(dir)) {
    return fail("the data directory " + Log::Escape(dir.empty() ? "." : dir.string(), 1024) +
                " is read-only");
  }
  const auto status = std::filesystem::status(file, ec);
  const bool exists = std::filesystem::exists(status);
  if (exists && !std::filesystem::is_regular_file(status)) {
    return fail("it is not a regular file");
  }
  // Nothing may write before these pass.
  if (exists) {
    if (const std::string why = Inspect(file); !why.empty()) {
      return refuse(why);
    }
  } else if (const std::string why = CreateFresh(file); !why.empty()) {
    return fail(why);
  }

  RefusedDb guard;
  const int openRc =
      sqlite3_open_v2(file.c_str(), &guard.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (openRc != SQLITE_OK) {
    return fail(guard.db != nullptr ? Why(guard.db, openRc, file) : sqlite3_errstr(openRc));
  }
  sqlite3* db = guard.db;
  sqlite3_extended_result_codes(db, 1);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  // Another game process may hold the write lock for a moment.
  sqlite3_busy_timeout(db, 2000);
  if (sqlite3_db_readonly(db, "main") == 1) {
    return fail("it is read-only");
  }

  bool ok = false;
  const std::string mode = FirstText(db, "PRAGMA journal_mode=WAL", &ok);
  if (!ok) {
    return fail(Why(db, sqlite3_extended_errcode(db), file));
  }
  if (!EqualsNoCase(mode, "wal")) {
    return fail("it cannot be put in WAL mode (mode is " + mode + ")");
  }
  if (sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
    return fail(Why(db, sqlite3_extended_errcode(db), file));
  }
  if (FirstText(db, "PRAGMA synchronous", &ok) != "2" || !ok) {
    return fail("synchronous=FULL did not take effect");
  }

  // Checked and ours now: from here a normal close folds the WAL back in.
  std::unique_ptr<PrefStore> store(new PrefStore(guard.Release(), file));
  if (!store->Prepare()) {
    return fail(Why(store->db_, sqlite3_extended_errcode(store->db_), file));
  }
  OpenResult r;
  r.store = std::move(store);
  return r;
}

PrefStore::PrefStore(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}

PrefStore::~PrefStore() {
  sqlite3_finalize(select_);
  sqlite3_finalize(upsert_);
  sqlite3_finalize(aside_);
  sqlite3_close_v2(db_);
}

PrefStore::Settings PrefStore::CurrentSettings() const {
  Settings out;
  bool ok = false;
  out.journalMode = FirstText(db_, "PRAGMA journal_mode", &ok);
  if (!ok) {
    out.journalMode.clear();
  }
  const std::string sync = FirstText(db_, "PRAGMA synchronous", &ok);
  if (ok && sync.size() == 1 && sync[0] >= '0' && sync[0] <= '3') {
    out.synchronous = sync[0] - '0';
  }
  return out;
}

bool PrefStore::Prepare() {
  return sqlite3_prepare_v3(db_, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &select_, nullptr) ==
             SQLITE_OK &&
         sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) ==
             SQLITE_OK &&
         sqlite3_prepare_v3(db_, kAside, -1, SQLITE_PREPARE_PERSISTENT, &aside_, nullptr) ==
             SQLITE_OK;
}

PrefStore::Value PrefStore::Read(std::string_view key) const {
  ResetOnExit reset{select_};
  Value v;
  int rc = BindText(select_, 1, key);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(select_);
  }
  if (rc == SQLITE_DONE) {
    return v;
  }
  if (rc != SQLITE_ROW) {
    Report("cannot read " + Quoted(key), rc);
    v.kind = Kind::Failed;
    return v;
  }
  switch (sqlite3_column_type(select_, 0)) {
    case SQLITE_INTEGER:
      v.kind = Kind::Integer;
      v.integer = sqlite3_column_int64(select_, 0);
      break;
    case SQLITE_TEXT:
      v.kind = Kind::Text;
      v.text = Text(select_, 0);
      break;
    default:
      v.kind = Kind::Other;
  }
  return v;
}

int PrefStore::GetInt(std::string_view key, int def) const {
  const Value v = Read(key);
  if (v.kind != Kind::Integer || v.integer < INT_MIN || v.integer > INT_MAX) {
    return def;
  }
  return static_cast<int>(v.integer);
}

std::string PrefStore::GetString(std::string_view key, std::string_view def) const {
  Value v = Read(key);
  return v.kind == Kind::Text ? std::move(v.text) : std::string(def);
}

bool PrefStore::HasKey(std::string_view key) const {
  const Kind k = Read(key).kind;
  return k != Kind::Missing && k != Kind::Failed;
}

std::optional<int> PrefStore::AddToInt(std::string_view key, int delta) {
  const Value v = Read(key);
  if (v.kind != Kind::Missing &&
      (v.kind != Kind::Integer || v.integer < INT_MIN || v.integer > INT_MAX)) {
    return std::nullopt;
  }
  const int sum = static_cast<int>(std::clamp<long long>(v.integer + delta, INT_MIN, INT_MAX));
  if (!SetInt(key, sum)) {
    return std::nullopt;
  }
  return sum;
}

bool PrefStore::SetInt(std::string_view key, int value) {
  const long long v = value;
  return Put(key, &v, nullptr);
}

bool PrefStore::SetString(std::string_view key, std::string_view value) {
  return Put(key, nullptr, &value);
}

bool PrefStore::Put(std::string_view key, const long long* integer, const std::string_view* text) {
  ResetOnExit reset{upsert_};
  int rc = BindText(upsert_, 1, key);
  if (rc == SQLITE_OK) {
    rc =
        integer != nullptr ? sqlite3_bind_int64(upsert_, 2, *integer) : BindText(upsert_, 2, *text);
  }
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(upsert_);
  }
  if (rc != SQLITE_DONE) {
    Report("cannot write " + Quoted(key), rc);
    return false;
  }
  return true;
}

bool PrefStore::KeepAside(std::string_view key, std::string_view asideKey) {
  ResetOnExit reset{aside_};
  int rc = BindText(aside_, 1, key);
  if (rc == SQLITE_OK) {
    rc = BindText(aside_, 2, asideKey);
  }
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(aside_);
  }
  if (rc != SQLITE_DONE) {
    Report("cannot keep " + Quoted(key) + " aside as " + Quoted(asideKey), rc);
    return false;
  }
  return sqlite3_changes(db_) == 1;
}

bool PrefStore::Exec(const char* sql, std::string_view what) {
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    Report(what, sqlite3_extended_errcode(db_));
    return false;
  }
  return true;
}

PrefStore::Transaction::Transaction(PrefStore& store) : store_(store) {
  // Immediate: the write lock is taken now, so no put inside can meet a busy store.
  open_ = store_.Exec("BEGIN IMMEDIATE", "cannot begin a transaction");
}

PrefStore::Transaction::~Transaction() {
  // A failed commit may already have rolled back on its own.
  if (open_ && sqlite3_get_autocommit(store_.db_) == 0) {
    sqlite3_exec(store_.db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

bool PrefStore::Transaction::Commit() {
  if (!open_) {
    return false;
  }
  const bool ok = store_.Exec("COMMIT", "cannot commit a transaction");
  if (ok) {
    open_ = false;
  }
  return ok;
}

void PrefStore::Report(std::string_view what, int rc) const {
  std::string line = "prefs: ";
  line.append(what);
  line += " in " + Log::Escape(file_.string(), 1024) + ": " + Why(db_, rc, file_);
  if (sink_) {
    sink_(line);
  } else {
    Log::Error(line);
  }
}

}  // namespace engine
