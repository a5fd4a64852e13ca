#include "engine/PrefStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <system_error>
#include <utility>

#include "engine/Log.h"

namespace engine {
namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* kSelect = "SELECT value FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
    "ON CONFLICT(key) DO UPDATE SET value = excluded.value";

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

// Checks, reading only, that an existing `prefs` table is ours. Returns the
// reason when it is not; empty when the file is fine to use.
std::string CheckSchema(sqlite3* db) {
  Statement table;
  if (sqlite3_prepare_v2(db,
                         "SELECT type, ncol, wr FROM pragma_table_list "
                         "WHERE schema = 'main' AND name = 'prefs' COLLATE NOCASE",
                         -1, &table.stmt, nullptr) != SQLITE_OK) {
    return sqlite3_errmsg(db);
  }
  int rc = sqlite3_step(table.stmt);
  if (rc == SQLITE_DONE) {
    bool ok = false;
    std::string objects = FirstText(db, "SELECT count(*) FROM sqlite_schema", &ok);
    if (!ok) {
      return objects;
    }
    // An empty database is ours to set up; one with other tables belongs to
    // some other program.
    return objects == "0" ? "" : "it is another program's database (no prefs table)";
  }
  if (rc != SQLITE_ROW) {
    return sqlite3_errmsg(db);
  }
  if (Text(table.stmt, 0) != "table" || sqlite3_column_int(table.stmt, 1) != 2 ||
      sqlite3_column_int(table.stmt, 2) != 1) {
    return "its prefs table has an unexpected shape";
  }

  Statement cols;
  if (sqlite3_prepare_v2(db,
                         "SELECT name, type, \"notnull\", pk FROM pragma_table_info('prefs') "
                         "ORDER BY cid",
                         -1, &cols.stmt, nullptr) != SQLITE_OK) {
    return sqlite3_errmsg(db);
  }
  struct Column {
    const char* name;
    const char* type;
    int notNull;
    int pk;
  };
  constexpr Column kExpected[] = {{"key", "TEXT", 1, 1}, {"value", "", 0, 0}};
  for (const Column& want : kExpected) {
    if (sqlite3_step(cols.stmt) != SQLITE_ROW || !EqualsNoCase(Text(cols.stmt, 0), want.name) ||
        !EqualsNoCase(Text(cols.stmt, 1), want.type) ||
        sqlite3_column_int(cols.stmt, 2) != want.notNull ||
        sqlite3_column_int(cols.stmt, 3) != want.pk) {
      return "its prefs table has an unexpected shape";
    }
  }
  return "";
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
  std::string out = "\"";
  out.append(key);
  out += '"';
  return out;
}

}  // namespace

PrefStore::OpenResult PrefStore::Open(const std::filesystem::path& file) {
  auto fail = [&](std::string_view why) {
    OpenResult r;
    r.error = "cannot use preference file " + file.string() + ": ";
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
  if (const auto dir = file.parent_path(); !dir.empty()) {
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      return fail("cannot create its directory: " + ec.message());
    }
  }
  const auto status = std::filesystem::status(file, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
    return fail("it is not a regular file");
  }

  RefusedDb guard;
  const int openRc =
      sqlite3_open_v2(file.c_str(), &guard.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (openRc != SQLITE_OK) {
    return fail(guard.db != nullptr ? sqlite3_errmsg(guard.db) : sqlite3_errstr(openRc));
  }
  sqlite3* db = guard.db;
  sqlite3_extended_result_codes(db, 1);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  // Another game process may hold the write lock for a moment.
  sqlite3_busy_timeout(db, 2000);
  if (sqlite3_db_readonly(db, "main") == 1) {
    return fail("it is read-only");
  }

  // Everything up to here only reads. Nothing may write before these pass.
  bool ok = false;
  const std::string check = FirstText(db, "PRAGMA quick_check", &ok);
  if (!ok) {
    // SQLite's own words say "not a database" for a foreign file.
    const bool corrupt = (sqlite3_errcode(db) & 0xff) == SQLITE_CORRUPT;
    return refuse(corrupt ? "it is damaged: " + check : check);
  }
  if (check != "ok") {
    return refuse("it is damaged: " + check);
  }
  if (const std::string why = CheckSchema(db); !why.empty()) {
    return refuse(why);
  }

  const std::string mode = FirstText(db, "PRAGMA journal_mode=WAL", &ok);
  if (!ok) {
    return fail(mode);
  }
  if (!EqualsNoCase(mode, "wal")) {
    return fail("it cannot be put in WAL mode (mode is " + mode + ")");
  }
  char* err = nullptr;
  if (sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, &err) != SQLITE_OK ||
      sqlite3_exec(db, kCreateTable, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string why = err != nullptr ? err : sqlite3_errmsg(db);
    sqlite3_free(err);
    return fail(why);
  }
  if (FirstText(db, "PRAGMA synchronous", &ok) != "2" || !ok) {
    return fail("synchronous=FULL did not take effect");
  }

  // Checked and ours now: from here a normal close folds the WAL back in.
  std::unique_ptr<PrefStore> store(new PrefStore(guard.Release(), file));
  if (!store->Prepare()) {
    std::string why = sqlite3_errmsg(store->db_);
    return fail(why);
  }
  OpenResult r;
  r.store = std::move(store);
  return r;
}

PrefStore::PrefStore(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}

PrefStore::~PrefStore() {
  sqlite3_finalize(select_);
  sqlite3_finalize(upsert_);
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
             SQLITE_OK;
}

PrefStore::Found PrefStore::Lookup(std::string_view key, long long* integer,
                                   std::string* text) const {
  ResetOnExit reset{select_};
  int rc = BindText(select_, 1, key);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(select_);
  }
  if (rc == SQLITE_DONE) {
    return Found::Missing;
  }
  if (rc != SQLITE_ROW) {
    Report("cannot read", key, rc);
    return Found::Failed;
  }
  switch (sqlite3_column_type(select_, 0)) {
    case SQLITE_INTEGER:
      if (integer != nullptr) {
        *integer = sqlite3_column_int64(select_, 0);
      }
      return Found::Integer;
    case SQLITE_TEXT:
      if (text != nullptr) {
        *text = Text(select_, 0);
      }
      return Found::Text;
    default:
      return Found::Other;
  }
}

int PrefStore::GetInt(std::string_view key, int def) const {
  long long v = 0;
  if (Lookup(key, &v, nullptr) != Found::Integer || v < INT_MIN || v > INT_MAX) {
    return def;
  }
  return static_cast<int>(v);
}

std::string PrefStore::GetString(std::string_view key, std::string_view def) const {
  std::string v;
  if (Lookup(key, nullptr, &v) != Found::Text) {
    return std::string(def);
  }
  return v;
}

bool PrefStore::HasKey(std::string_view key) const {
  const Found f = Lookup(key, nullptr, nullptr);
  return f != Found::Missing && f != Found::Failed;
}

std::optional<int> PrefStore::AddToInt(std::string_view key, int delta) {
  long long v = 0;
  const Found f = Lookup(key, &v, nullptr);
  if (f != Found::Missing && (f != Found::Integer || v < INT_MIN || v > INT_MAX)) {
    return std::nullopt;
  }
  const int sum = static_cast<int>(std::clamp<long long>(v + delta, INT_MIN, INT_MAX));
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
    Report("cannot write", key, rc);
    return false;
  }
  return true;
}

void PrefStore::Report(std::string_view what, std::string_view key, int rc) const {
  // A failed bind leaves the connection's own message stale.
  const char* why = rc == sqlite3_extended_errcode(db_) ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
  std::string line = "prefs: ";
  line.append(what);
  line += ' ' + Quoted(key) + " in " + file_.string() + ": " + why;
  if (sink_) {
    sink_(line);
  } else {
    Log::Error(line);
  }
}

}  // namespace engine
