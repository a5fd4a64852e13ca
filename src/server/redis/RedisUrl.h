#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace server::redis {

// Where a Redis server is: redis://[[USER]:PASSWORD@]HOST[:PORT][/DB].
struct RedisUrl {
  std::string host;
  std::uint16_t port = 6379;
  std::string user;
  std::string password;
  int database = 0;

  // "HOST:PORT" and "/DB" when not 0, for the log: never the password.
  std::string Where() const;

  // None with a one-line reason in `error` that never repeats the text,
  // which may hold a password.
  static std::optional<RedisUrl> Parse(std::string_view text, std::string& error);
};

}  // namespace server::redis
