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

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// Accounts, their leaderboard scores and their ratings in SQLite: an account
// is a name and the hash of its token. Every value is bound, never spliced into SQL. One
// caller at a time (the room logic's lock).
class AccountStore {
 public:
  static constexpr const char* kFileName = "accounts.sqlite3";

  struct OpenResult {
    std::unique_ptr<AccountStore> store;
    std::string error;  // one line naming the file; empty on success
    explicit operator bool() const { return store != nullptr; }
  };
  // Opens or creates `file` (mode 0600). A file that is not a database, or
  // whose tables are not ours, is refused and left as it was.
  static OpenResult Open(const std::filesystem::path& file);
  // A store that lives as long as the process: for tests and the default.
  static OpenResult OpenInMemory();

  ~AccountStore();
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

  // A new account for the token's hash; no value when the store failed.
  std::optional<Account> Create(const Tokens::Hash& hash, std::string_view name);
  // The account of a hash; ok without a value when there is none.
  Result<Account> Find(const Tokens::Hash& hash);
  bool Rename(std::uint32_t account, std::string_view name);
  // Keeps the higher of the stored and the reported score, and answers what
  // the board now holds for the account.
  std::optional<std::int64_t> Report(std::uint32_t account, std::string_view board,
                                     std::int64_t score);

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
  std::optional<Ranking> Top(std::string_view board, std::uint32_t count,
                             std::optional<std::uint32_t> account);

  // The account's rating; the starting one before its first rated match.
  Result<Glicko2::Rating> RatingOf(std::uint32_t account);
  struct RatedPlayer {
    std::uint32_t account = 0;
    Glicko2::Rating rating;
    bool won = false;
  };
  // Both players' ratings after a match and the winner's win, all or nothing.
  bool StoreMatch(const RatedPlayer& a, const RatedPlayer& b);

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
  std::optional<RatingRanking> TopRatings(std::uint32_t count,
                                          std::optional<std::uint32_t> account);

  std::size_t AccountCount();

 private:
  explicit AccountStore(sqlite3* db);
  static OpenResult Finish(sqlite3* db, const std::string& where);
  bool Prepare();

  sqlite3* db_;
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
