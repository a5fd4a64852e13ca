#include "server/redis/RedisUrl.h"

#include <charconv>

namespace server::redis {

namespace {

constexpr std::string_view kScheme = "redis://";
// Redis's own limit on databases is a setting; this one only keeps the number sane.
constexpr int kMaxDatabase = 1 << 20;

// Accepts text only when from_chars consumes all of it: "63x" stops early and fails, and a number
// too large for T comes back as an error code. On failure the value may already have been
// overwritten.
template <class T>
bool ParseNumber(std::string_view text, T& value) {
  if (text.empty()) {
    return false;
  }
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string RedisUrl::Where() const {
  // A colon in the host means IPv6, which needs its brackets back: host "::1", port 6380 and
  // database 2 give "[::1]:6380/2".
  const bool v6 = host.find(':') != std::string::npos;
  std::string where = (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
  if (database != 0) {
    where += "/" + std::to_string(database);
  }
  return where;
}

std::optional<RedisUrl> RedisUrl::Parse(std::string_view text, std::string& error) {
  if (!text.starts_with(kScheme)) {
    error = "not a redis:// address";
    return std::nullopt;
  }
  std::string_view rest = text.substr(kScheme.size());
  RedisUrl url;
  // The password may hold '@' or '/': the credentials end at the last '@'.
  if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) {
    const std::string_view credentials = rest.substr(0, at);
    rest = rest.substr(at + 1);
    // The first colon splits, so a password may contain colons but a user name may not. Without a
    // colon the whole text is the password.
    const std::size_t colon = credentials.find(':');
    if (colon == std::string_view::npos) {
      url.password = std::string(credentials);
    } else {
      url.user = std::string(credentials.substr(0, colon));
      url.password = std::string(credentials.substr(colon + 1));
    }
  }
  std::string_view hostPort = rest;
  if (const std::size_t slash = rest.find('/'); slash != std::string_view::npos) {
    hostPort = rest.substr(0, slash);
    const std::string_view db = rest.substr(slash + 1);
    // A bare trailing slash keeps database 0. The sign check matters because from_chars reads "-1"
    // into an int.
    if (!db.empty() &&
        (!ParseNumber(db, url.database) || url.database < 0 || url.database > kMaxDatabase)) {
      error = "a redis:// address whose database is not a number";
      return std::nullopt;
    }
  }
  std::string_view port;
  if (hostPort.starts_with('[')) {
    const std::size_t close = hostPort.find(']');
    if (close == std::string_view::npos) {
      error = "a redis:// address with an unclosed [";
      return std::nullopt;
    }
    // Drops both brackets: in "[::1]" the closing one is at 4, so 3 characters are taken from
    // position 1.
    url.host = std::string(hostPort.substr(1, close - 1));
    const std::string_view after = hostPort.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) {
      error = "a redis:// address with text after its host";
      return std::nullopt;
    }
    port = after.empty() ? after : after.substr(1);
  } else {
    const std::size_t colon = hostPort.find(':');
    url.host = std::string(hostPort.substr(0, colon));
    port = colon == std::string_view::npos ? std::string_view() : hostPort.substr(colon + 1);
  }
  if (url.host.empty()) {
    error = "a redis:// address without a host";
    return std::nullopt;
  }
  // Port 65536 does not fit the 16-bit field and fails in ParseNumber; 0 fits, so it is tested
  // apart.
  if (!port.empty() && (!ParseNumber(port, url.port) || url.port == 0)) {
    error = "a redis:// address whose port is not a number from 1 to 65535";
    return std::nullopt;
  }
  return url;
}

}  // namespace server::redis
