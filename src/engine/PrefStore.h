#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The game's key-value preferences: 32-bit integers and strings under
// case-sensitive keys, kept in one SQLite file. Every put is one statement and
// is on disk when it returns (WAL, synchronous=FULL). Main thread only.
//
// An integer and a string stay distinct, as they did in the phone's store:
// reading with GetInt a key that holds text (or with GetString a key that
// holds an integer) yields the reader's default, not a conversion.
class PrefStore {
 public:
  static constexpr const char* kFileName = "prefs.sqlite3";

  // Either a store, or one line saying why there is none (it names the file).
  struct OpenResult {
    std::unique_ptr<PrefStore> store;
    std::string error;
    explicit operator bool() const { return store != nullptr; }
  };
  using LogSink = std::function<void(std::string_view)>;

  // Opens or creates `file` (and its directory). A file that is not a
  // database, is damaged, holds anything but our exact `prefs` table, or has an
  // unfinished transaction in its journal is refused and left exactly as it
  // was: no byte of it, its -journal or its -wal is written.
  static OpenResult Open(const std::filesystem::path& file);

  ~PrefStore();
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  // What a key holds. `Other` is a value the game never writes (a blob, a
  // real, NULL); `Failed` is a read that did not complete (reported).
  enum class Kind { Missing, Integer, Text, Other, Failed };
  struct Value {
    Kind kind = Kind::Missing;
    long long integer = 0;  // when kind is Integer
    std::string text;       // when kind is Text
  };
  Value Read(std::string_view key) const;

  int GetInt(std::string_view key, int def = 0) const;
  std::string GetString(std::string_view key, std::string_view def = "") const;
  bool HasKey(std::string_view key) const;
  // Adds `delta` to the integer under `key` (0 when missing), saturating at the
  // 32-bit limits, and returns the new value. A key that holds something else,
  // or cannot be read, is left alone and gives none: a counter is never rebuilt
  // from nothing over the player's real count.
  std::optional<int> AddToInt(std::string_view key, int delta);

  // False when the value did not reach the file; the reason goes to the sink.
  bool SetInt(std::string_view key, int value);
  bool SetString(std::string_view key, std::string_view value);

  // Copies whatever `key` holds, exactly as stored, to `asideKey`, unless
  // `asideKey` holds something already. True when the copy was written.
  bool KeepAside(std::string_view key, std::string_view asideKey);

  // Groups puts that must land together: all of them or none. Begins at once
  // (false when it could not); a scope left without Commit rolls back. For the
  // few places where several keys change as one; a lone put needs none.
  class Transaction {
   public:
    explicit Transaction(PrefStore& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    explicit operator bool() const { return open_; }
    // False (and reported) when the puts did not reach the file; they are
    // then all undone.
    bool Commit();

   private:
    PrefStore& store_;
    bool open_ = false;
  };

  // Failed reads and writes are reported here; without a sink, to the game's
  // log as errors.
  void SetLogSink(LogSink sink) { sink_ = std::move(sink); }

  const std::filesystem::path& File() const { return file_; }

  // What the connection really runs with, as SQLite reports it.
  struct Settings {
    std::string journalMode;  // "wal"
    int synchronous = -1;     // 2 is FULL
  };
  Settings CurrentSettings() const;

 private:
  PrefStore(sqlite3* db, std::filesystem::path file);
  bool Prepare();
  bool Put(std::string_view key, const long long* integer, const std::string_view* text);
  // One line to the sink: "prefs: <what> in <file>: <why>".
  void Report(std::string_view what, int rc) const;
  bool Exec(const char* sql, std::string_view what);

  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* aside_ = nullptr;
  LogSink sink_;
};

}  // namespace engine
