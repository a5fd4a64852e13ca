/*
 * Declares a store that keeps accounts, board scores and ratings behind the AccountStore interface
 * on a single SQLite connection. Instances come from the static openers, because the constructor
 * that takes the connection is private. The prepared statements belong to that connection, so they
 * are usable only while it is open and must be finalized before sqlite3_close can succeed.
 */
#pragma once

#include <string>

#include "server/AccountStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// The account store in one SQLite file (or in memory), for one process.
class SqliteAccountStore final : public AccountStore {
 public:
  static OpenResult Open(const std::filesystem::path& file);
  static OpenResult OpenInMemory();
  ~SqliteAccountStore() override;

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
  explicit SqliteAccountStore(sqlite3* db);
  static OpenResult Finish(sqlite3* db, const std::string& where);
  bool Prepare();

  // Has no initializer here, unlike the statements, so the constructor has to set it.
  sqlite3* db_;
  // The statements start null, and sqlite3_finalize ignores null, so a partly prepared set can
  // still be finalized one by one.
  sqlite3_stmt* insertAccount_ = nullptr;
  sqlite3_stmt* findAccount_ = nullptr;
  sqlite3_stmt* rename_ = nullptr;
  sqlite3_stmt* upsertScore_ = nullptr;
  sqlite3_stmt* readScore_ = nullptr;
  sqlite3_stmt* top_ = nullptr;
  sqlite3_stmt* own_ = nullptr;
  sqlite3_stmt* total_ = nullptr;
  sqlite3_stmt* countAccounts_ = nullptr;
  sqlite3_stmt* readRating_ = nullptr;
  sqlite3_stmt* upsertRating_ = nullptr;
  sqlite3_stmt* topRatings_ = nullptr;
  sqlite3_stmt* ownRating_ = nullptr;
  sqlite3_stmt* totalRatings_ = nullptr;
};

}  // namespace server
