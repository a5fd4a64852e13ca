#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/DataDirectory.h"

namespace engine {

// Values tied to outside accounts (the mail server and its password, advert
// and leaderboard identifiers): the player's own, so never built in. They come
// from `settings.ini` in the data directory, one `key = value` a line, with
// `#` or `;` starting a comment line; the environment's CORNERCHESS_<KEY>
// (the key in capitals) wins over the file. Every value is empty by default.
//
// A file that holds a password is read only when nobody but its owner may read
// it (mode 0600 or narrower): a wider one is refused whole, with a log line.
// No value is ever written to the log.
class Settings {
 public:
  static constexpr const char* kFileName = "settings.ini";
  static constexpr std::uintmax_t kMaxFileBytes = 64 * 1024;

  // Reads `dir/settings.ini` when it exists, then the environment.
  static Settings Load(const std::filesystem::path& dir, const EnvLookup& env);

  // Keys are lower-case letters, digits and underscores.
  static bool IsKey(std::string_view key);
  // A key whose value must stay between the player and the service.
  static bool IsSecret(std::string_view key);

  // The `key = value` lines of a file's text; the numbers of lines that are
  // neither those, comments nor blank go to `badLines`.
  static std::map<std::string, std::string, std::less<>> Parse(std::string_view text,
                                                               std::vector<int>* badLines);

  // The value, or "" when none is set.
  std::string Get(std::string_view key) const;
  // The value as a whole number in [lo, hi], or `fallback` when unset; a value
  // that is not one is logged (by key, not value) and gives `fallback`.
  long GetNumber(std::string_view key, long fallback, long lo, long hi) const;
  // Sets a value as the file would; the environment still wins.
  void Set(std::string key, std::string value);

 private:
  void ReadFile(const std::filesystem::path& file);

  std::map<std::string, std::string, std::less<>> values_;
  EnvLookup env_;
};

}  // namespace engine
