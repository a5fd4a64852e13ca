#include "engine/Settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <vector>

#include "engine/Log.h"

namespace engine {
namespace {

std::string EnvName(std::string_view key) {
  std::string name = "CORNERCHESS_";
  for (char c : key) {
    name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return name;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

std::string OctalMode(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

}  // namespace

bool Settings::IsKey(std::string_view key) {
  if (key.empty() || key.size() > 64) {
    return false;
  }
  for (char c : key) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) {
      return false;
    }
  }
  return true;
}

bool Settings::IsSecret(std::string_view key) {
  return key.ends_with("password");
}

std::map<std::string, std::string, std::less<>> Settings::Parse(std::string_view text,
                                                                std::vector<int>* badLines) {
  std::map<std::string, std::string, std::less<>> read;
  int number = 0;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    std::string_view line = Trim(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    ++number;
    if (line.empty() || line.front() == '#' || line.front() == ';') {
      continue;
    }
    const std::size_t eq = line.find('=');
    const std::string_view key = eq == std::string_view::npos ? line : Trim(line.substr(0, eq));
    if (eq == std::string_view::npos || !IsKey(key)) {
      if (badLines) {
        badLines->push_back(number);
      }
      continue;
    }
    std::string_view value = Trim(line.substr(eq + 1));
    // Quotes keep spaces at either end of a value.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    read[std::string(key)] = std::string(value);
  }
  return read;
}

Settings Settings::Load(const std::filesystem::path& dir, const EnvLookup& env) {
  Settings settings;
  settings.env_ = env;
  if (!dir.empty()) {
    settings.ReadFile(dir / kFileName);
  }
  return settings;
}

void Settings::ReadFile(const std::filesystem::path& file) {
  const std::string shown = Log::Escape(file.string());
  // One descriptor for the checks and the read, so the file checked is the file read.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    if (errno != ENOENT) {
      Log::Warning("settings: cannot open " + shown + " (" + std::strerror(errno) + ")");
    }
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Log::Warning("settings: " + shown + " is not a regular file; it is not read");
    ::close(fd);
    return;
  }
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) {
    Log::Warning("settings: " + shown + " is larger than " + std::to_string(kMaxFileBytes) +
                 " bytes; it is not read");
    ::close(fd);
    return;
  }
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      Log::Warning("settings: cannot read " + shown + " (" + std::strerror(errno) + ")");
      ::close(fd);
      return;
    }
    if (n == 0 || text.size() + static_cast<std::size_t>(n) > kMaxFileBytes) {
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);

  std::vector<int> bad;
  auto read = Parse(text, &bad);
  if (!bad.empty()) {
    // The lines' numbers only: a broken line may hold a password.
    std::string lines;
    for (std::size_t i = 0; i < bad.size() && i < 10; ++i) {
      lines += (i ? ", " : "") + std::to_string(bad[i]);
    }
    if (bad.size() > 10) {
      lines += " and " + std::to_string(bad.size() - 10) + " more";
    }
    Log::Warning("settings: " + shown + ": line " + lines +
                 " not of the form key = value (keys: a-z, 0-9, _); ignored");
  }
  bool secret = false;
  for (const auto& [key, value] : read) {
    secret = secret || (IsSecret(key) && !value.empty());
  }
  if (secret && (st.st_mode & 077) != 0) {
    Log::Warning("settings: " + shown + " holds a password but others may read it (mode " +
                 OctalMode(st.st_mode) + "); it is not read until its mode is 0600");
    return;
  }
  for (auto& [key, value] : read) {
    values_[key] = std::move(value);
  }
}

std::string Settings::Get(std::string_view key) const {
  if (env_ && IsKey(key)) {
    if (auto value = env_(EnvName(key).c_str())) {
      return *value;
    }
  }
  const auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

long Settings::GetNumber(std::string_view key, long fallback, long lo, long hi) const {
  const std::string text = Get(key);
  if (text.empty()) {
    return fallback;
  }
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < lo || value > hi) {
    Log::Warning("settings: " + std::string(key) + " is not a number from " + std::to_string(lo) +
                 " to " + std::to_string(hi) + "; using " + std::to_string(fallback));
    return fallback;
  }
  return value;
}

void Settings::Set(std::string key, std::string value) {
  values_[std::move(key)] = std::move(value);
}

}  // namespace engine
