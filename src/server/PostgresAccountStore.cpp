/*
 * Keeps accounts, best scores and ratings in PostgreSQL through a single libpq connection that the
 * store owns. Open connects and then creates or checks the tables in one transaction before it
 * hands the store out. The queries after that go through Exec, which revives a lost connection and
 * repeats a statement only if the caller marks it as harmless to repeat. A null result from Exec
 * means failure, and most callers pass that on separately from an empty answer.
 */
#include "server/PostgresAccountStore.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstring>
#include <utility>
#include <vector>

namespace server {
namespace {

// The tables of version 1. `seq` orders equal scores and equal ratings (who
// reached it first stays ahead); one sequence serves every process.
constexpr const char* kSchemaV1 =
    "CREATE TABLE accounts(id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
    "token_hash BYTEA NOT NULL UNIQUE, name TEXT NOT NULL);"
    "CREATE SEQUENCE order_seq;"
    "CREATE TABLE scores(board TEXT NOT NULL, account BIGINT NOT NULL REFERENCES accounts(id), "
    "score BIGINT NOT NULL, seq BIGINT NOT NULL, PRIMARY KEY(board, account));"
    "CREATE INDEX scores_order ON scores(board, score DESC, seq);"
    "CREATE TABLE ratings(account BIGINT PRIMARY KEY REFERENCES accounts(id), "
    "rating DOUBLE PRECISION NOT NULL, deviation DOUBLE PRECISION NOT NULL, "
    "volatility DOUBLE PRECISION NOT NULL, wins BIGINT NOT NULL, seq BIGINT NOT NULL);"
    "CREATE INDEX ratings_order ON ratings(rating DESC, seq);";

// Any constant of ours: processes starting together set the schema up one at a time.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7350028)";

// A lower report leaves the row alone.
constexpr const char* kUpsertScore =
    "INSERT INTO scores(board, account, score, seq) "
    "VALUES($1::text, $2::bigint, $3::bigint, nextval('order_seq')) "
    "ON CONFLICT(board, account) DO UPDATE SET score = excluded.score, seq = excluded.seq "
    "WHERE excluded.score > scores.score";

// The rank is one more than the number of rows ahead, in the order Top uses. With scores 90, 80
// (seq 2) and 80 (seq 7), the last has two rows ahead and gets rank 3.
constexpr const char* kOwn =
    "SELECT s.score, a.name, 1 + (SELECT COUNT(*) FROM scores t WHERE t.board = s.board AND "
    "(t.score > s.score OR (t.score = s.score AND t.seq < s.seq))) "
    "FROM scores s JOIN accounts a ON a.id = s.account "
    "WHERE s.board = $1::text AND s.account = $2::bigint";

// Both players in one statement, so both or neither; `wins` only grows.
constexpr const char* kStoreMatch =
    "INSERT INTO ratings(account, rating, deviation, volatility, wins, seq) VALUES"
    "($1::bigint, $2::float8, $3::float8, $4::float8, $5::bigint, nextval('order_seq')),"
    "($6::bigint, $7::float8, $8::float8, $9::float8, $10::bigint, nextval('order_seq')) "
    "ON CONFLICT(account) DO UPDATE SET rating = excluded.rating, "
    "deviation = excluded.deviation, volatility = excluded.volatility, "
    "wins = ratings.wins + excluded.wins, seq = excluded.seq";

// Columns 0 to 4 match the query in TopRatings, so RatingRow can read both; column 5 is the rank.
constexpr const char* kOwnRating =
    "SELECT r.rating, r.deviation, r.volatility, r.wins, a.name, 1 + (SELECT COUNT(*) FROM "
    "ratings t WHERE t.rating > r.rating OR (t.rating = r.rating AND t.seq < r.seq)) "
    "FROM ratings r JOIN accounts a ON a.id = r.account WHERE r.account = $1::bigint";

std::string Number(std::int64_t v) {
  return std::to_string(v);
}

// The shortest text that reads back as the same double.
std::string Number(double v) {
  // The shortest form of a double takes at most 24 characters, so 32 are enough.
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("NaN");
}

std::string Text(const PGresult* r, int row, int column) {
  return std::string(PQgetvalue(r, row, column),
                     static_cast<std::size_t>(PQgetlength(r, row, column)));
}

// Expects a text-format column. A null or unreadable value gives 0, because from_chars leaves `v`
// untouched when it fails.
std::int64_t Int(const PGresult* r, int row, int column) {
  std::int64_t v = 0;
  const char* p = PQgetvalue(r, row, column);
  std::from_chars(p, p + PQgetlength(r, row, column), v);
  return v;
}

// from_chars ignores the process locale, so a decimal point is read the same way everywhere.
double Real(const PGresult* r, int row, int column) {
  double v = 0;
  const char* p = PQgetvalue(r, row, column);
  std::from_chars(p, p + PQgetlength(r, row, column), v);
  return v;
}

// The column is a BIGINT but accounts are 32-bit here, so 4294967296 is refused rather than cut
// down to 0. Identity values start at 1, which leaves 0 to mean that Int could not read the field.
std::optional<std::uint32_t> Id(const PGresult* r, int row, int column) {
  const std::int64_t id = Int(r, row, column);
  if (id <= 0 || id > UINT32_MAX) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(id);
}

// "HOST:PORT/DB" of a live connection.
std::string WhereOf(const PGconn* conn) {
  const char* host = PQhost(conn);
  const char* port = PQport(conn);
  const char* db = PQdb(conn);
  return std::string(host ? host : "") + ":" + (port ? port : "") + "/" + (db ? db : "");
}

// One line from libpq's message, which names the server and user but never a password.
std::string Reason(const PGconn* conn) {
  std::string m = PQerrorMessage(conn);
  // libpq ends its messages with a newline and may put several lines in one; the ends are trimmed
  // first so that only inner breaks become spaces.
  while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) {
    m.pop_back();
  }
  for (char& c : m) {
    c = c == '\n' ? ' ' : c;
  }
  return m;
}

}  // namespace

// Lets a Rows handle free its result on every return path.
void PostgresAccountStore::ClearResult::operator()(pg_result* r) const {
  PQclear(r);
}

// Takes over `conn`, which the destructor closes; the caller must not finish it as well.
PostgresAccountStore::PostgresAccountStore(pg_conn* conn, std::string where, Log log)
    : conn_(conn), where_(std::move(where)), log_(std::move(log)) {}

PostgresAccountStore::~PostgresAccountStore() {
  PQfinish(conn_);
}

AccountStore::OpenResult PostgresAccountStore::Open(const std::string& conninfo, Log log) {
  // A parse error could quote the string, password and all: say only that it failed.
  char* parseError = nullptr;
  // Parsed only to find out whether the string is well formed; libpq parses it again when
  // connecting. Both the error text and the option list are allocated by libpq and must be freed
  // with its own functions.
  PQconninfoOption* parsed = PQconninfoParse(conninfo.c_str(), &parseError);
  PQfreemem(parseError);
  if (parsed == nullptr) {
    return {nullptr, "--database is not a PostgreSQL connection string"};
  }
  PQconninfoFree(parsed);
  // A server that does not answer fails the connection in seconds; the
  // caller's own connect_timeout, given later, wins.
  const char* keys[] = {"connect_timeout", "dbname", nullptr};
  const char* values[] = {"5", conninfo.c_str(), nullptr};
  // The final 1 makes libpq expand `dbname` as a whole connection string instead of taking it as a
  // plain database name.
  PGconn* conn = PQconnectdbParams(keys, values, 1);
  if (conn == nullptr) {
    return {nullptr, "cannot connect to PostgreSQL: out of memory"};
  }
  if (PQstatus(conn) != CONNECTION_OK) {
    // The message lives inside the connection, so it has to be copied before PQfinish.
    const std::string reason = Reason(conn);
    PQfinish(conn);
    return {nullptr, "cannot connect to PostgreSQL: " + reason};
  }
  // From here the store owns the connection, so each early return below closes it through the
  // destructor. The raw `conn` stays usable as long as `store` lives.
  std::unique_ptr<PostgresAccountStore> store(
      new PostgresAccountStore(conn, WhereOf(conn), std::move(log)));
  const std::string where = "PostgreSQL at " + store->where_;
  // Silences the notice that CREATE TABLE IF NOT EXISTS gives when the table is already there.
  PQclear(PQexec(conn, "SET client_min_messages = warning"));
  // Callers pass Reason(conn) as the argument, so the message is read before ROLLBACK replaces it.
  const auto fail = [&](const std::string& why) {
    PQclear(PQexec(conn, "ROLLBACK"));
    return OpenResult{nullptr, "cannot use " + where + ": " + why};
  };
  const auto ok = [](const PGresult* r) {
    return PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  };
  // The order matters: the lock lasts until the transaction ends, so it needs BEGIN first, and it
  // must be held before the version table is touched, or two starting processes could both try to
  // create it.
  for (const char* step : {"BEGIN", kSchemaLock,
                           "CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)"}) {
    Rows r(PQexec(conn, step));
    if (!ok(r.get())) {
      return fail(Reason(conn));
    }
  }
  // MAX over an empty table still returns one row, holding null. That null marks a database whose
  // tables have yet to be made.
  Rows version(PQexec(conn, "SELECT MAX(version) FROM schema_version"));
  if (!ok(version.get()) || PQntuples(version.get()) != 1) {
    return fail(Reason(conn));
  }
  if (PQgetisnull(version.get(), 0, 0)) {
    // PQexec accepts several statements in one string, which PQexecParams does not. An error in
    // one stops the rest, and the surrounding transaction undoes those before it.
    Rows made(PQexec(conn, kSchemaV1));
    if (!ok(made.get())) {
      return fail(Reason(conn));
    }
    // Named so that the text outlives the pointer handed to PQexecParams.
    const std::string version1 = Number(std::int64_t{kSchemaVersion});
    const char* value = version1.c_str();
    Rows noted(PQexecParams(conn, "INSERT INTO schema_version(version) VALUES($1::integer)", 1,
                            nullptr, &value, nullptr, nullptr, 0));
    if (!ok(noted.get())) {
      return fail(Reason(conn));
    }
  } else if (const std::int64_t found = Int(version.get(), 0, 0); found != kSchemaVersion) {
    // Tables of another version are left as they are; the rollback also releases the schema lock.
    PQclear(PQexec(conn, "ROLLBACK"));
    return {nullptr, "refusing " + where + ": its tables are of version " + Number(found) +
                         ", this service knows version " + Number(std::int64_t{kSchemaVersion}) +
                         (found > kSchemaVersion ? " (a newer service made them)" : "")};
  }
  Rows done(PQexec(conn, "COMMIT"));
  if (!ok(done.get())) {
    return fail(Reason(conn));
  }
  return {std::move(store), ""};
}

// Makes sure there is a connection to use and returns whether there is. It goes by the status
// libpq last recorded and sends nothing, so a line that broke unnoticed still counts as up until a
// statement fails on it.
bool PostgresAccountStore::Reconnect() {
  if (PQstatus(conn_) == CONNECTION_OK) {
    return true;
  }
  // `down_` keeps the log to one line per outage, however many calls fail meanwhile. Reason is
  // read before PQreset, which overwrites the message.
  if (!down_) {
    down_ = true;
    log_("PostgreSQL at " + where_ + " lost: " + Reason(conn_) +
         "; accounts refused until it is back");
  }
  // Blocks while it reconnects with the original parameters, so during an outage a call can wait
  // as long as the connect timeout.
  PQreset(conn_);
  if (PQstatus(conn_) != CONNECTION_OK) {
    return false;
  }
  down_ = false;
  log_("PostgreSQL at " + where_ + " connected again");
  return true;
}

// Runs one statement and returns its result, or null on any failure. A statement that returns or
// changes no rows is still a success, so callers that need a row must check PQntuples themselves.
PostgresAccountStore::Rows PostgresAccountStore::Exec(const char* sql,
                                                      std::initializer_list<Param> params,
                                                      Retry retry) {
  // These arrays borrow from `params`, which lives until the caller's full expression ends and so
  // covers a second run. libpq uses the lengths for binary values only; text is read up to its
  // terminating zero.
  std::vector<const char*> values;
  std::vector<int> lengths;
  std::vector<int> formats;
  for (const Param& p : params) {
    values.push_back(p.value.data());
    lengths.push_back(static_cast<int>(p.value.size()));
    formats.push_back(p.binary ? 1 : 0);
  }
  const auto run = [&] {
    // No parameter types are given, which is why the SQL casts its placeholders. The last 0 asks
    // for text results, the form that Int, Real and Text read.
    return Rows(PQexecParams(conn_, sql, static_cast<int>(values.size()), nullptr, values.data(),
                             lengths.data(), formats.data(), 0));
  };
  const auto good = [](const Rows& r) {
    const ExecStatusType s = PQresultStatus(r.get());
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
  };
  // A connection known to be down is tried again first.
  if (!Reconnect()) {
    return nullptr;
  }
  Rows rows = run();
  if (good(rows)) {
    return rows;
  }
  if (PQstatus(conn_) == CONNECTION_OK) {
    return nullptr;  // the statement itself failed, e.g. a hash already kept
  }
  // Reconnect comes first in the condition so that even a statement that must not be repeated
  // leaves a working connection for the next call.
  if (!Reconnect() || retry == Retry::Never) {
    return nullptr;
  }
  // One repeat at most; if the connection drops again, the caller gets a failure.
  rows = run();
  return good(rows) ? std::move(rows) : nullptr;
}

std::optional<AccountStore::Account> PostgresAccountStore::Create(const Tokens::Hash& hash,
                                                                  std::string_view name) {
  // Not run again: a first try that went through would make the hash taken.
  const Rows r =
      Exec("INSERT INTO accounts(token_hash, name) VALUES($1::bytea, $2::text) RETURNING id",
           {{std::string(hash.begin(), hash.end()), true}, {std::string(name)}}, Retry::Never);
  // None covers a hash already taken as well as a lost connection. In the latter case the row may
  // or may not have been written.
  if (!r || PQntuples(r.get()) != 1) {
    return std::nullopt;
  }
  const std::optional<std::uint32_t> id = Id(r.get(), 0, 0);
  if (!id) {
    return std::nullopt;
  }
  return Account{*id, std::string(name)};
}

// The first member of the result says whether the database answered. An unknown hash gives true
// with no account, while a failed query gives false, so an outage is not mistaken for an unknown
// token.
AccountStore::Result<AccountStore::Account> PostgresAccountStore::Find(const Tokens::Hash& hash) {
  const Rows r = Exec("SELECT id, name FROM accounts WHERE token_hash = $1::bytea",
                      {{std::string(hash.begin(), hash.end()), true}}, Retry::Safe);
  if (!r) {
    return {false, std::nullopt};
  }
  if (PQntuples(r.get()) == 0) {
    return {true, std::nullopt};
  }
  const std::optional<std::uint32_t> id = Id(r.get(), 0, 0);
  // The account exists but its id does not fit, so this counts as a failure and not as an unknown
  // hash.
  if (!id) {
    return {false, std::nullopt};
  }
  return {true, Account{*id, Text(r.get(), 0, 1)}};
}

// Setting the same name twice changes nothing, so a repeat is harmless. True means the statement
// ran; an id without a row updates nothing and still gives true.
bool PostgresAccountStore::Rename(std::uint32_t account, std::string_view name) {
  return Exec("UPDATE accounts SET name = $2::text WHERE id = $1::bigint",
              {{Number(std::int64_t{account})}, {std::string(name)}}, Retry::Safe) != nullptr;
}

// Returns the score that stands afterwards, not the one reported. With 900 stored, a report of 700
// fails the WHERE of the upsert, the row keeps its score and `seq`, and 900 comes back. An equal
// report also keeps the old `seq`, and with it the place among ties.
std::optional<std::int64_t> PostgresAccountStore::Report(std::uint32_t account,
                                                         std::string_view board,
                                                         std::int64_t score) {
  const std::string who = Number(std::int64_t{account});
  // Keeping the higher score twice is keeping it once.
  if (!Exec(kUpsertScore, {{std::string(board)}, {who}, {Number(score)}}, Retry::Safe)) {
    return std::nullopt;
  }
  const Rows r = Exec("SELECT score FROM scores WHERE board = $1::text AND account = $2::bigint",
                      {{std::string(board)}, {who}}, Retry::Safe);
  if (!r || PQntuples(r.get()) != 1) {
    return std::nullopt;
  }
  return Int(r.get(), 0, 0);
}

std::optional<AccountStore::Ranking> PostgresAccountStore::Top(
    std::string_view board, std::uint32_t count, std::optional<std::uint32_t> account) {
  Ranking ranking;
  const Rows total = Exec("SELECT COUNT(*) FROM scores WHERE board = $1::text",
                          {{std::string(board)}}, Retry::Safe);
  if (!total || PQntuples(total.get()) != 1) {
    return std::nullopt;
  }
  ranking.total = static_cast<std::uint32_t>(Int(total.get(), 0, 0));
  const Rows top = Exec(
      "SELECT s.score, a.name FROM scores s JOIN accounts a ON a.id = s.account "
      "WHERE s.board = $1::text ORDER BY s.score DESC, s.seq LIMIT $2::bigint",
      {{std::string(board)}, {Number(std::int64_t{count})}}, Retry::Safe);
  if (!top) {
    return std::nullopt;
  }
  // The position in the sorted rows is the rank. As `seq` breaks ties, equal scores get different
  // ranks, in agreement with the rank kOwn counts.
  for (int i = 0; i < PQntuples(top.get()); ++i) {
    ranking.top.push_back(
        {static_cast<std::uint32_t>(i + 1), Text(top.get(), i, 1), Int(top.get(), i, 0)});
  }
  if (account) {
    const Rows own =
        Exec(kOwn, {{std::string(board)}, {Number(std::int64_t{*account})}}, Retry::Safe);
    if (!own) {
      return std::nullopt;
    }
    // An account with no score on this board leaves `own` unset, which is not an error.
    if (PQntuples(own.get()) == 1) {
      ranking.own = Entry{static_cast<std::uint32_t>(Int(own.get(), 0, 2)), Text(own.get(), 0, 1),
                          Int(own.get(), 0, 0)};
    }
  }
  return ranking;
}

AccountStore::Result<Glicko2::Rating> PostgresAccountStore::RatingOf(std::uint32_t account) {
  const Rows r =
      Exec("SELECT rating, deviation, volatility FROM ratings WHERE account = $1::bigint",
           {{Number(std::int64_t{account})}}, Retry::Safe);
  if (!r) {
    return {false, std::nullopt};
  }
  // An account that has no stored match yet gets the default rating, reported as a successful
  // answer.
  if (PQntuples(r.get()) == 0) {
    return {true, Glicko2::Rating{}};
  }
  return {true, Glicko2::Rating{Real(r.get(), 0, 0), Real(r.get(), 0, 1), Real(r.get(), 0, 2)}};
}

// `a` and `b` must be different accounts, since PostgreSQL rejects an upsert that touches one row
// twice. Each win is sent as 1 or 0 and added to the stored count, so 12 wins become 13 for the
// winner and the loser's count stays.
bool PostgresAccountStore::StoreMatch(const RatedPlayer& a, const RatedPlayer& b) {
  // Not run again: the wins would count twice if the first try went through.
  return Exec(kStoreMatch,
              {{Number(std::int64_t{a.account})},
               {Number(a.rating.rating)},
               {Number(a.rating.deviation)},
               {Number(a.rating.volatility)},
               {Number(std::int64_t{a.won ? 1 : 0})},
               {Number(std::int64_t{b.account})},
               {Number(b.rating.rating)},
               {Number(b.rating.deviation)},
               {Number(b.rating.volatility)},
               {Number(std::int64_t{b.won ? 1 : 0})}},
              Retry::Never) != nullptr;
}

namespace {

// Relies on the column order rating, deviation, volatility, wins, name. The rank is passed in
// because the list takes it from the row's position and the own entry from column 5.
AccountStore::RatingEntry RatingRow(const PGresult* r, int row, std::uint32_t rank) {
  return {rank, Text(r, row, 4), Glicko2::Rating{Real(r, row, 0), Real(r, row, 1), Real(r, row, 2)},
          Int(r, row, 3)};
}

}  // namespace

// Works as Top does, over the single ratings table: the total, the best `count` rows, then the
// caller's own row if asked for. A failure in any of the three queries drops the whole answer, so
// a partial ranking is not returned.
std::optional<AccountStore::RatingRanking> PostgresAccountStore::TopRatings(
    std::uint32_t count, std::optional<std::uint32_t> account) {
  RatingRanking ranking;
  const Rows total = Exec("SELECT COUNT(*) FROM ratings", {}, Retry::Safe);
  if (!total || PQntuples(total.get()) != 1) {
    return std::nullopt;
  }
  ranking.total = static_cast<std::uint32_t>(Int(total.get(), 0, 0));
  const Rows top = Exec(
      "SELECT r.rating, r.deviation, r.volatility, r.wins, a.name FROM ratings r "
      "JOIN accounts a ON a.id = r.account ORDER BY r.rating DESC, r.seq LIMIT $1::bigint",
      {{Number(std::int64_t{count})}}, Retry::Safe);
  if (!top) {
    return std::nullopt;
  }
  for (int i = 0; i < PQntuples(top.get()); ++i) {
    ranking.top.push_back(RatingRow(top.get(), i, static_cast<std::uint32_t>(i + 1)));
  }
  if (account) {
    const Rows own = Exec(kOwnRating, {{Number(std::int64_t{*account})}}, Retry::Safe);
    if (!own) {
      return std::nullopt;
    }
    if (PQntuples(own.get()) == 1) {
      ranking.own = RatingRow(own.get(), 0, static_cast<std::uint32_t>(Int(own.get(), 0, 5)));
    }
  }
  return ranking;
}

// Gives 0 both for an empty table and for a failed query, so callers cannot tell the two apart.
std::size_t PostgresAccountStore::AccountCount() {
  const Rows r = Exec("SELECT COUNT(*) FROM accounts", {}, Retry::Safe);
  if (!r || PQntuples(r.get()) != 1) {
    return 0;
  }
  return static_cast<std::size_t>(Int(r.get(), 0, 0));
}

}  // namespace server
