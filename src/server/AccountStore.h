#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/Glicko2.h"
#include "server/Tokens.h"

namespace server {

// Accounts, their leaderboard scores and their ratings: an account is a name
// and the hash of its token. Every value is bound, never spliced into SQL. One
// caller at a time (the room logic's lock). Kept in SQLite by default
// (SqliteAccountStore) or in PostgreSQL, shared by many processes
// (PostgresAccountStore).
class AccountStore {
 public:
  static constexpr const char* kFileName = "accounts.sqlite3";

  struct OpenResult {
    std::unique_ptr<AccountStore> store;
    std::string error;  // one line naming the file; empty on success
    explicit operator bool() const { return store != nullptr; }
  };
  // The default store, SQLite: opens or creates `file` (mode 0600). A file
  // that is not a database, or whose tables are not ours, is refused and left
  // as it was.
  static OpenResult Open(const std::filesystem::path& file);
  // A SQLite store that lives as long as the process: for tests and the default.
  static OpenResult OpenInMemory();

  AccountStore() = default;
  virtual ~AccountStore() = default;
  AccountStore(const AccountStore&) = delete;
  AccountStore& operator=(const AccountStore&) = delete;

  struct Account {
    std::uint32_t id = 0;
    std::string name;
  };
  // Every answer says whether the store could answer at all.
  template <class T>
  struct Result {
    bool ok = false;
    std::optional<T> value;
  };

  // A new account for the token's hash; no value when the store failed (a
  // hash already kept fails).
  virtual std::optional<Account> Create(const Tokens::Hash& hash, std::string_view name) = 0;
  // The account of a hash; ok without a value when there is none.
  virtual Result<Account> Find(const Tokens::Hash& hash) = 0;
  // False when the store failed.
  virtual bool Rename(std::uint32_t account, std::string_view name) = 0;
  // Keeps the higher of the stored and the reported score, and answers what
  // the board now holds for the account.
  virtual std::optional<std::int64_t> Report(std::uint32_t account, std::string_view board,
                                             std::int64_t score) = 0;

  struct Entry {
    std::uint32_t rank = 0;
    std::string name;
    std::int64_t score = 0;
  };
  struct Ranking {
    std::uint32_t total = 0;
    std::vector<Entry> top;
    std::optional<Entry> own;
  };
  // The best `count` of a board, highest score first and, between equal
  // scores, who reached it first; ranks count from 1 and are never shared.
  // `own` is the given account's entry when it has one on the board.
  virtual std::optional<Ranking> Top(std::string_view board, std::uint32_t count,
                                     std::optional<std::uint32_t> account) = 0;

  // The account's rating; the starting one before its first rated match.
  virtual Result<Glicko2::Rating> RatingOf(std::uint32_t account) = 0;
  struct RatedPlayer {
    std::uint32_t account = 0;
    Glicko2::Rating rating;
    bool won = false;
  };
  // Both players' ratings after a match and the winner's win, all or nothing.
  virtual bool StoreMatch(const RatedPlayer& a, const RatedPlayer& b) = 0;

  struct RatingEntry {
    std::uint32_t rank = 0;
    std::string name;
    Glicko2::Rating rating;
    std::int64_t wins = 0;
  };
  struct RatingRanking {
    std::uint32_t total = 0;
    std::vector<RatingEntry> top;
    std::optional<RatingEntry> own;
  };
  // The best `count` ratings, and whoever reached a rating first ahead of
  // equal ones; `own` as with Top.
  virtual std::optional<RatingRanking> TopRatings(std::uint32_t count,
                                                  std::optional<std::uint32_t> account) = 0;

  // How many accounts there are; 0 when the store cannot say.
  virtual std::size_t AccountCount() = 0;
};

}  // namespace server
