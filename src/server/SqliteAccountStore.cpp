/*
 * Keeps accounts, board scores and player ratings in one SQLite database. Open and OpenInMemory
 * obtain a connection, and Finish checks the schema, creates what is absent and prepares the
 * statements before handing out a store. After that the query methods share one pattern: bind a
 * cached statement, step it, copy the columns out, and let a guard reset it. Failures come back as
 * values, and lookups keep "no such row" apart from "the database failed". The connection and its
 * statements are shared with no lock here, so calls on one store must not overlap.
 */
#include "server/SqliteAccountStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace server {
namespace {

// Our objects as SQLite keeps their text in its schema table.
struct SchemaObject {
  const char* name;
  // Compared character by character with the text in the file, so even a changed space makes
  // existing databases be refused.
  const char* sql;
};
// Finish runs the absent entries in this order, so a table must stand before its index.
constexpr SchemaObject kSchema[] = {
    {"accounts",
     "CREATE TABLE accounts(id INTEGER PRIMARY KEY, token_hash BLOB NOT NULL UNIQUE, "
     "name TEXT NOT NULL)"},
    {"scores",
     "CREATE TABLE scores(board TEXT NOT NULL, account INTEGER NOT NULL REFERENCES accounts(id), "
     "score INTEGER NOT NULL, seq INTEGER NOT NULL, PRIMARY KEY(board, account)) WITHOUT ROWID"},
    {"scores_order", "CREATE INDEX scores_order ON scores(board, score DESC, seq)"},
    {"ratings",
     "CREATE TABLE ratings(account INTEGER PRIMARY KEY REFERENCES accounts(id), "
     "rating REAL NOT NULL, deviation REAL NOT NULL, volatility REAL NOT NULL, "
     "wins INTEGER NOT NULL, seq INTEGER NOT NULL)"},
    {"ratings_order", "CREATE INDEX ratings_order ON ratings(rating DESC, seq)"},
};

// `seq` orders equal ratings as `seq` orders equal scores; `wins` only grows.
constexpr const char* kUpsertRating =
    "INSERT INTO ratings(account, rating, deviation, volatility, wins, seq) "
    "VALUES(?1, ?2, ?3, ?4, ?5, (SELECT COALESCE(MAX(seq), 0) + 1 FROM ratings)) "
    "ON CONFLICT(account) DO UPDATE SET rating = excluded.rating, "
    "deviation = excluded.deviation, volatility = excluded.volatility, "
    "wins = ratings.wins + excluded.wins, seq = excluded.seq";

// The rank is one plus the rows ahead: a higher rating, or an equal one with a lower `seq`. With
// 1600, 1500 (seq 2) and 1500 (seq 5), the last has two ahead and ranks 3. The order must stay
// that of `topRatings_`, or a player's own rank would disagree with the list.
constexpr const char* kOwnRating =
    "SELECT r.rating, r.deviation, r.volatility, r.wins, a.name, 1 + (SELECT COUNT(*) FROM "
    "ratings t WHERE t.rating > r.rating OR (t.rating = r.rating AND t.seq < r.seq)) "
    "FROM ratings r JOIN accounts a ON a.id = r.account WHERE r.account = ?1";

// `seq` orders equal scores: who reached a score first stays ahead. A lower
// report leaves the row alone.
constexpr const char* kUpsertScore =
    "INSERT INTO scores(board, account, score, seq) "
    "VALUES(?1, ?2, ?3, (SELECT COALESCE(MAX(seq), 0) + 1 FROM scores)) "
    "ON CONFLICT(board, account) DO UPDATE SET score = excluded.score, seq = excluded.seq "
    "WHERE excluded.score > scores.score";

// Ranks within one board by the same rule as `top_`: scores of 50 (seq 3), 50 (seq 7) and 40 rank
// 1, 2 and 3. The rank is column 2, after score and name.
constexpr const char* kOwn =
    "SELECT s.score, a.name, 1 + (SELECT COUNT(*) FROM scores t WHERE t.board = s.board AND "
    "(t.score > s.score OR (t.score = s.score AND t.seq < s.seq))) "
    "FROM scores s JOIN accounts a ON a.id = s.account WHERE s.board = ?1 AND s.account = ?2";

// Owns a statement used once. Finalizing a null pointer does nothing, so a failed prepare needs no
// special case.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

// Resets a cached statement when a use of it ends, so that it holds no read
// transaction open and no stale bindings.
struct ResetOnExit {
  sqlite3_stmt* stmt;
  ~ResetOnExit() {
    // A reset alone keeps the bound values, hence the second call.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

// The text is fetched before its length, since fetching may convert the value and change its size.
// Giving the length keeps text with zero bytes whole; NULL becomes an empty string.
std::string Text(sqlite3_stmt* s, int column) {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
  return p == nullptr ? std::string() : std::string(p, sqlite3_column_bytes(s, column));
}

void BindText(sqlite3_stmt* s, int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text at once, so the view need not outlive this call.
  sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Checks, reading only, that the file holds nothing but our objects, each
// exactly as we make it; anything else is someone else's database. Answers
// the reason (empty when fine) and which of ours are there.
std::string CheckOurs(sqlite3* db, std::vector<std::string>& present) {
  Statement s;
  // Preparing this query makes SQLite read the file's header and schema, so a file that is no
  // database is turned away here with SQLite's own message.
  if (sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &s.stmt, nullptr) !=
      SQLITE_OK) {
    return sqlite3_errmsg(db);
  }
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(s.stmt)) == SQLITE_ROW) {
    const std::string name = Text(s.stmt, 1);
    // The index SQLite makes for the UNIQUE token hash.
    if (name.starts_with("sqlite_autoindex_accounts_") &&
        sqlite3_column_type(s.stmt, 2) == SQLITE_NULL) {
      continue;
    }
    bool ours = false;
    for (const SchemaObject& o : kSchema) {
      // Both the name and the full definition must match; a table called "scores" with other
      // columns counts as foreign.
      ours = ours || (name == o.name && Text(s.stmt, 2) == o.sql);
    }
    if (!ours) {
      return "it holds " + Text(s.stmt, 0) + " " + name + ", which is not ours";
    }
    present.push_back(name);
  }
  // The loop also stops on a read error, and a partly read schema must not pass as a good one.
  return rc == SQLITE_DONE ? std::string() : std::string(sqlite3_errmsg(db));
}

}  // namespace

SqliteAccountStore::SqliteAccountStore(sqlite3* db) : db_(db) {}

// Every statement that Prepare makes must be listed here: sqlite3_close_v2 keeps the connection
// alive for as long as one is left unfinalized.
SqliteAccountStore::~SqliteAccountStore() {
  for (sqlite3_stmt* s :
       {insertAccount_, findAccount_, rename_, upsertScore_, readScore_, top_, own_, total_,
        countAccounts_, readRating_, upsertRating_, topRatings_, ownRating_, totalRatings_}) {
    sqlite3_finalize(s);
  }
  sqlite3_close_v2(db_);
}

AccountStore::OpenResult SqliteAccountStore::Open(const std::filesystem::path& file) {
  const std::string where = file.string();
  // Made by us with the owner's mode only: the file holds no token, but the
  // names and hashes are nobody else's business. SQLite gives its -wal and
  // -shm files the same mode.
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    return {nullptr, "cannot open " + where + ": " + std::strerror(errno)};
  }
  struct stat st {};
  // An existing file may be wider: 0644 & 077 leaves 044, which is not zero, so the mode is cut to
  // 0600.
  const bool wide = fstat(fd, &st) == 0 && (st.st_mode & 077) != 0;
  if (wide && fchmod(fd, 0600) != 0) {
    // Copied before close, which may overwrite errno.
    const std::string reason = std::strerror(errno);
    ::close(fd);
    return {nullptr, "cannot restrict " + where + " to its owner: " + reason};
  }
  ::close(fd);
  // Our descriptor is closed before SQLite opens the file, because closing any descriptor of a
  // file drops the process's POSIX locks on it, SQLite's among them.
  sqlite3* db = nullptr;
  // No SQLITE_OPEN_CREATE is needed, as the file exists by now; SQLite takes an empty one for a
  // new database.
  if (sqlite3_open_v2(where.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr) !=
      SQLITE_OK) {
    // A failed open usually still yields a handle, which holds the message and must be closed; it
    // is null only when memory ran out.
    const std::string reason = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close_v2(db);
    return {nullptr, "cannot open " + where + ": " + reason};
  }
  return Finish(db, where);
}

// Each call makes a separate database that vanishes with its connection.
AccountStore::OpenResult SqliteAccountStore::OpenInMemory() {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    sqlite3_close_v2(db);
    return {nullptr, "cannot open an in-memory account store"};
  }
  return Finish(db, "the in-memory account store");
}

// Takes over `db`: every failure closes it, directly or through the store's destructor.
AccountStore::OpenResult SqliteAccountStore::Finish(sqlite3* db, const std::string& where) {
  std::vector<std::string> present;
  // The check comes before the first write, so a database that is not ours is left as it was.
  if (const std::string foreign = CheckOurs(db, present); !foreign.empty()) {
    sqlite3_close_v2(db);
    return {nullptr, "refusing " + where + ": " + foreign};
  }
  std::string setUp =
      "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON; BEGIN;";
  for (const SchemaObject& o : kSchema) {
    // A file holding only accounts and scores gets `scores_order`, `ratings` and `ratings_order`;
    // a complete one gets an empty transaction.
    if (std::find(present.begin(), present.end(), o.name) == present.end()) {
      setUp += std::string(o.sql) + ";";
    }
  }
  setUp += "COMMIT;";
  char* message = nullptr;
  // The timeout is set first so that the setup too waits up to 200 ms for another connection's
  // lock. It holds for all later statements on this connection.
  if (sqlite3_busy_timeout(db, 200) != SQLITE_OK ||
      sqlite3_exec(db, setUp.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    // The message is SQLite's allocation, so it is copied before being freed; freeing null does
    // nothing.
    const std::string reason = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    sqlite3_close_v2(db);
    return {nullptr, "cannot use " + where + ": " + reason};
  }
  // From here the store owns the connection and closes it. The error text below is still read in
  // time, as the result is built before `store` is destroyed.
  std::unique_ptr<SqliteAccountStore> store(new SqliteAccountStore(db));
  if (!store->Prepare()) {
    return {nullptr, "cannot use " + where + ": " + sqlite3_errmsg(db)};
  }
  return {std::move(store), ""};
}

// Compiles every statement against the finished schema, so it must follow the setup in Finish: a
// missing table or column fails here, not at the first use.
bool SqliteAccountStore::Prepare() {
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&insertAccount_, "INSERT INTO accounts(token_hash, name) VALUES(?1, ?2)"},
      {&findAccount_, "SELECT id, name FROM accounts WHERE token_hash = ?1"},
      {&rename_, "UPDATE accounts SET name = ?2 WHERE id = ?1"},
      {&upsertScore_, kUpsertScore},
      {&readScore_, "SELECT score FROM scores WHERE board = ?1 AND account = ?2"},
      {&top_,
       "SELECT s.score, a.name FROM scores s JOIN accounts a ON a.id = s.account "
       "WHERE s.board = ?1 ORDER BY s.score DESC, s.seq LIMIT ?2"},
      {&own_, kOwn},
      {&total_, "SELECT COUNT(*) FROM scores WHERE board = ?1"},
      {&countAccounts_, "SELECT COUNT(*) FROM accounts"},
      {&readRating_, "SELECT rating, deviation, volatility FROM ratings WHERE account = ?1"},
      {&upsertRating_, kUpsertRating},
      {&topRatings_,
       "SELECT r.rating, r.deviation, r.volatility, r.wins, a.name FROM ratings r "
       "JOIN accounts a ON a.id = r.account ORDER BY r.rating DESC, r.seq LIMIT ?1"},
      {&ownRating_, kOwnRating},
      {&totalRatings_, "SELECT COUNT(*) FROM ratings"},
  };
  for (const auto& [stmt, sql] : statements) {
    // The persistent flag tells SQLite that the statement will be kept for long and reused, which
    // affects where it takes its memory from.
    if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK) {
      return false;
    }
  }
  return true;
}

// A token hash that is already stored breaks the UNIQUE rule, so the step fails and the answer is
// none, the same as for any other failure.
std::optional<AccountStore::Account> SqliteAccountStore::Create(const Tokens::Hash& hash,
                                                                std::string_view name) {
  ResetOnExit reset{insertAccount_};
  sqlite3_bind_blob(insertAccount_, 1, hash.data(), static_cast<int>(hash.size()),
                    SQLITE_TRANSIENT);
  BindText(insertAccount_, 2, name);
  if (sqlite3_step(insertAccount_) != SQLITE_DONE) {
    return std::nullopt;
  }
  // This value belongs to the connection, not the statement, so no other insert may come between.
  const sqlite3_int64 id = sqlite3_last_insert_rowid(db_);
  // SQLite's ids have 64 bits and an Account's has 32; the check keeps the cast from turning one
  // id into another.
  if (id <= 0 || id > UINT32_MAX) {
    return std::nullopt;
  }
  return Account{static_cast<std::uint32_t>(id), std::string(name)};
}

// The flag says whether the database answered. An unknown hash gives {true, none} and a failed
// read {false, none}, so a caller can tell a stranger from an outage.
AccountStore::Result<AccountStore::Account> SqliteAccountStore::Find(const Tokens::Hash& hash) {
  ResetOnExit reset{findAccount_};
  sqlite3_bind_blob(findAccount_, 1, hash.data(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
  const int rc = sqlite3_step(findAccount_);
  if (rc == SQLITE_DONE) {
    return {true, std::nullopt};
  }
  if (rc != SQLITE_ROW) {
    return {false, std::nullopt};
  }
  const sqlite3_int64 id = sqlite3_column_int64(findAccount_, 0);
  if (id <= 0 || id > UINT32_MAX) {
    // An id that does not fit counts as a failure, not as an unknown hash.
    return {false, std::nullopt};
  }
  return {true, Account{static_cast<std::uint32_t>(id), Text(findAccount_, 1)}};
}

bool SqliteAccountStore::Rename(std::uint32_t account, std::string_view name) {
  ResetOnExit reset{rename_};
  sqlite3_bind_int64(rename_, 1, account);
  BindText(rename_, 2, name);
  // True means that the statement ran: an update that matches no row also ends in SQLITE_DONE.
  return sqlite3_step(rename_) == SQLITE_DONE;
}

// Answers the score that stands afterwards, not the one reported: 40 after 50 leaves the row alone
// and gives 50. That is why a read follows the write.
std::optional<std::int64_t> SqliteAccountStore::Report(std::uint32_t account,
                                                       std::string_view board, std::int64_t score) {
  {
    // The inner block resets the write statement before the read begins.
    ResetOnExit reset{upsertScore_};
    BindText(upsertScore_, 1, board);
    sqlite3_bind_int64(upsertScore_, 2, account);
    sqlite3_bind_int64(upsertScore_, 3, score);
    // An account id without a row in `accounts` fails here, through the foreign key.
    if (sqlite3_step(upsertScore_) != SQLITE_DONE) {
      return std::nullopt;
    }
  }
  ResetOnExit reset{readScore_};
  BindText(readScore_, 1, board);
  sqlite3_bind_int64(readScore_, 2, account);
  if (sqlite3_step(readScore_) != SQLITE_ROW) {
    return std::nullopt;
  }
  return sqlite3_column_int64(readScore_, 0);
}

// Collects the board's size, its best `count` rows and, if asked, one account's own row. A failure
// in any of them gives no ranking at all, never a partial one.
std::optional<AccountStore::Ranking> SqliteAccountStore::Top(std::string_view board,
                                                             std::uint32_t count,
                                                             std::optional<std::uint32_t> account) {
  Ranking ranking;
  {
    ResetOnExit reset{total_};
    BindText(total_, 1, board);
    if (sqlite3_step(total_) != SQLITE_ROW) {
      return std::nullopt;
    }
    // Counts every score on the board, so it may exceed the length of `top`.
    ranking.total = static_cast<std::uint32_t>(sqlite3_column_int64(total_, 0));
  }
  {
    ResetOnExit reset{top_};
    BindText(top_, 1, board);
    sqlite3_bind_int64(top_, 2, count);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(top_)) == SQLITE_ROW) {
      // The rank is the row's position, taken from the size before the push: the first row gets 0
      // + 1 = 1. Equal scores thus get different ranks, as in `kOwn`.
      ranking.top.push_back({static_cast<std::uint32_t>(ranking.top.size() + 1), Text(top_, 1),
                             sqlite3_column_int64(top_, 0)});
    }
    if (rc != SQLITE_DONE) {
      return std::nullopt;
    }
  }
  if (account) {
    ResetOnExit reset{own_};
    BindText(own_, 1, board);
    sqlite3_bind_int64(own_, 2, *account);
    const int rc = sqlite3_step(own_);
    if (rc == SQLITE_ROW) {
      ranking.own = Entry{static_cast<std::uint32_t>(sqlite3_column_int64(own_, 2)), Text(own_, 1),
                          sqlite3_column_int64(own_, 0)};
    } else if (rc != SQLITE_DONE) {
      // Reached only on an error. An account without a score on this board ends in SQLITE_DONE and
      // simply leaves `own` empty.
      return std::nullopt;
    }
  }
  return ranking;
}

AccountStore::Result<Glicko2::Rating> SqliteAccountStore::RatingOf(std::uint32_t account) {
  ResetOnExit reset{readRating_};
  sqlite3_bind_int64(readRating_, 1, account);
  const int rc = sqlite3_step(readRating_);
  if (rc == SQLITE_DONE) {
    // A player without a stored rating gets the default one as a success; nothing is written until
    // a match is stored.
    return {true, Glicko2::Rating{}};
  }
  if (rc != SQLITE_ROW) {
    return {false, std::nullopt};
  }
  return {true, Glicko2::Rating{sqlite3_column_double(readRating_, 0),
                                sqlite3_column_double(readRating_, 1),
                                sqlite3_column_double(readRating_, 2)}};
}

// Stores both players' new ratings or neither, since half a match would leave the two out of step.
bool SqliteAccountStore::StoreMatch(const RatedPlayer& a, const RatedPlayer& b) {
  if (sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
    return false;
  }
  for (const RatedPlayer* p : {&a, &b}) {
    // Built anew for each player: a statement that has been stepped must be reset before it takes
    // new values.
    ResetOnExit reset{upsertRating_};
    sqlite3_bind_int64(upsertRating_, 1, p->account);
    sqlite3_bind_double(upsertRating_, 2, p->rating.rating);
    sqlite3_bind_double(upsertRating_, 3, p->rating.deviation);
    sqlite3_bind_double(upsertRating_, 4, p->rating.volatility);
    // The upsert adds this to the stored count: 4 wins become 5 after a victory and stay 4 after a
    // loss.
    sqlite3_bind_int64(upsertRating_, 5, p->won ? 1 : 0);
    // Each row takes the highest `seq` plus one, so `b` lands behind `a` should their ratings be
    // equal.
    if (sqlite3_step(upsertRating_) != SQLITE_DONE) {
      sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      return false;
    }
  }
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    // A COMMIT that fails, for instance on a busy database, can leave the transaction open, and
    // the next BEGIN would then fail too.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  return true;
}

namespace {

// Relies on `topRatings_` and `ownRating_` selecting the same first five columns in the same
// order. The rank is passed in because only the second query computes it, as column 5.
AccountStore::RatingEntry RatingRow(sqlite3_stmt* s, std::uint32_t rank) {
  return {rank, Text(s, 4),
          Glicko2::Rating{sqlite3_column_double(s, 0), sqlite3_column_double(s, 1),
                          sqlite3_column_double(s, 2)},
          sqlite3_column_int64(s, 3)};
}

}  // namespace

// Works as Top does, but over the one table of ratings shared by all boards.
std::optional<AccountStore::RatingRanking> SqliteAccountStore::TopRatings(
    std::uint32_t count, std::optional<std::uint32_t> account) {
  RatingRanking ranking;
  {
    ResetOnExit reset{totalRatings_};
    if (sqlite3_step(totalRatings_) != SQLITE_ROW) {
      return std::nullopt;
    }
    ranking.total = static_cast<std::uint32_t>(sqlite3_column_int64(totalRatings_, 0));
  }
  {
    ResetOnExit reset{topRatings_};
    sqlite3_bind_int64(topRatings_, 1, count);
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(topRatings_)) == SQLITE_ROW) {
      // The size is read before the row is added, so the ranks run from 1 without gaps.
      ranking.top.push_back(
          RatingRow(topRatings_, static_cast<std::uint32_t>(ranking.top.size() + 1)));
    }
    if (rc != SQLITE_DONE) {
      return std::nullopt;
    }
  }
  if (account) {
    ResetOnExit reset{ownRating_};
    sqlite3_bind_int64(ownRating_, 1, *account);
    const int rc = sqlite3_step(ownRating_);
    // An account that has no stored rating yields no row, and `own` stays empty; the default from
    // RatingOf is not ranked.
    if (rc == SQLITE_ROW) {
      ranking.own =
          RatingRow(ownRating_, static_cast<std::uint32_t>(sqlite3_column_int64(ownRating_, 5)));
    } else if (rc != SQLITE_DONE) {
      return std::nullopt;
    }
  }
  return ranking;
}

std::size_t SqliteAccountStore::AccountCount() {
  ResetOnExit reset{countAccounts_};
  if (sqlite3_step(countAccounts_) != SQLITE_ROW) {
    // A failed count looks the same as an empty store.
    return 0;
  }
  return static_cast<std::size_t>(sqlite3_column_int64(countAccounts_, 0));
}

}  // namespace server
