#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "server/AccountStore.h"

struct pg_conn;
struct pg_result;

namespace server {

// The account store in PostgreSQL, shared by every service process given the
// same database. The service creates the tables and records their version in
// schema_version; a database of a newer version is refused. A lost connection
// is reported and tried again at the next request; until it is back every
// request fails, so the room logic refuses rather than guesses.
class PostgresAccountStore final : public AccountStore {
 public:
  static constexpr int kSchemaVersion = 1;
  using Log = std::function<void(std::string_view)>;

  // Connects to `conninfo` (postgresql://USER:PASSWORD@HOST:PORT/DB) and
  // creates or checks the tables. Errors and `log` name the host, port and
  // database only, never the user's password.
  static OpenResult Open(const std::string& conninfo, Log log);
  ~PostgresAccountStore() override;

  // "HOST:PORT/DB" of the connection, for the log.
  const std::string& Where() const { return where_; }

  std::optional<Account> Create(const Tokens::Hash& hash, std::string_view name) override;
  Result<Account> Find(const Tokens::Hash& hash) override;
  bool Rename(std::uint32_t account, std::string_view name) override;
  std::optional<std::int64_t> Report(std::uint32_t account, std::string_view board,
                                     std::int64_t score) override;
  std::optional<Ranking> Top(std::string_view board, std::uint32_t count,
                             std::optional<std::uint32_t> account) override;
  Result<Glicko2::Rating> RatingOf(std::uint32_t account) override;
  bool StoreMatch(const RatedPlayer& a, const RatedPlayer& b) override;
  std::optional<RatingRanking> TopRatings(std::uint32_t count,
                                          std::optional<std::uint32_t> account) override;
  std::size_t AccountCount() override;

 private:
  struct ClearResult {
    void operator()(pg_result* r) const;
  };
  using Rows = std::unique_ptr<pg_result, ClearResult>;
  // One bound value: text, or raw bytes for a bytea.
  struct Param {
    std::string value;
    bool binary = false;
  };
  // Whether a statement may run again after a reconnect: one that could have
  // taken effect before the connection broke must not count twice.
  enum class Retry { Safe, Never };

  PostgresAccountStore(pg_conn* conn, std::string where, Log log);
  // Runs one statement with every value bound; no rows on any failure.
  Rows Exec(const char* sql, std::initializer_list<Param> params, Retry retry);
  // After a failure: true when the connection is up again.
  bool Reconnect();

  pg_conn* conn_;
  std::string where_;
  Log log_;
  bool down_ = false;
};

}  // namespace server
