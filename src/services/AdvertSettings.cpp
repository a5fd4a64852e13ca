#include "services/AdvertSettings.h"

#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/Log.h"

namespace {

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) {
    return {};
  }
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// The value of `key` in an ini file of "key = value" lines; '#' and ';' start
// comments and section headers are passed over. None when the file or the key
// is missing.
std::optional<std::string> ReadKey(const std::filesystem::path& file, std::string_view key) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    return std::nullopt;
  }
  std::ifstream in(file);
  if (!in) {
    engine::Log::Warning("cannot read " + engine::Log::Escape(file.string(), 1024) +
                         "; the adverts use their own test id");
    return std::nullopt;
  }
  std::string line;
  // A settings file is a few lines: a long one is no file of ours.
  for (int n = 0; n < 1000 && std::getline(in, line); ++n) {
    const std::string_view l = Trim(line);
    const auto eq = l.find('=');
    if (l.empty() || l.front() == '#' || l.front() == ';' || eq == std::string_view::npos) {
      continue;
    }
    if (Trim(l.substr(0, eq)) == key) {
      return std::string(Trim(l.substr(eq + 1)));
    }
  }
  return std::nullopt;
}

}  // namespace

std::string AdvertSettings::GameId(const std::filesystem::path& dataDirectory,
                                   const engine::EnvLookup& env) {
  if (env) {
    if (auto value = env(kEnvironment); value && !value->empty()) {
      return *value;
    }
  }
  if (!dataDirectory.empty()) {
    if (auto value = ReadKey(dataDirectory / kFileName, kKey)) {
      return *value;
    }
  }
  return kDefaultGameId;
}
