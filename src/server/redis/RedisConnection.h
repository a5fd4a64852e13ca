#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "server/Actions.h"
#include "server/redis/RedisReply.h"
#include "server/redis/RedisUrl.h"

struct redisContext;

namespace server::redis {

struct RedisSettings {
  std::chrono::milliseconds connectTimeout{2000};
  // A reply slower than this counts as a lost connection.
  std::chrono::milliseconds commandTimeout{2000};
  // After a loss, the first try again waits this long; each failed try
  // doubles the wait, up to the longest.
  std::chrono::milliseconds firstRetry{100};
  std::chrono::milliseconds longestRetry{5000};
};

// What a command came to: a reply (which may be the server's error reply),
// or no reply and why.
struct RedisResult {
  std::optional<RedisReply> reply;
  std::string error;
  explicit operator bool() const { return reply.has_value(); }
};

// One connection to Redis, for one caller at a time. Every argument is sent
// as its own length-prefixed bytes, so no value ever changes what a command
// is. A broken connection is reported once and tried again on later calls,
// waiting longer after each failed try; until it is back every call fails at
// once. The log names the server's host and port, never its password.
class RedisConnection {
 public:
  using Clock = std::function<std::int64_t()>;

  // `clock` gives milliseconds of a steady clock, for the waits between tries.
  RedisConnection(RedisUrl url, Clock clock, Logger log, RedisSettings settings = {});
  ~RedisConnection();
  RedisConnection(const RedisConnection&) = delete;
  RedisConnection& operator=(const RedisConnection&) = delete;

  // Connects (signs in and picks the database) now; false with a one-line
  // reason. Later calls reconnect by themselves.
  bool Connect(std::string& error);
  bool Connected() const { return context_ != nullptr; }
  const RedisUrl& Url() const { return url_; }

  RedisResult Command(std::span<const std::string> args);
  RedisResult Command(std::initializer_list<std::string_view> args);
  // Several commands in one round trip; one result each, in order.
  std::vector<RedisResult> Pipeline(std::span<const std::vector<std::string>> commands);

 private:
  // Opens the connection; false with the reason in `error`.
  bool Open(std::string& error);
  // Whether the connection is up, reconnecting first when a try is due.
  bool Ready(std::string& error);
  // The connection broke: reported, dropped, and the next try scheduled.
  void Lost(const std::string& why);
  std::vector<RedisResult> Run(std::span<const std::vector<std::string_view>> commands);

  RedisUrl url_;
  Clock clock_;
  Logger log_;
  RedisSettings settings_;
  redisContext* context_ = nullptr;
  bool everConnected_ = false;
  bool reportedDown_ = false;
  std::int64_t nextTryMs_ = 0;
  std::chrono::milliseconds wait_;
};

// hiredis's tree as our value.
RedisReply CopyReply(const void* hiredisReply);
// A new hiredis connection, signed in and on the URL's database, with the
// settings' timeouts; null with a one-line reason.
redisContext* OpenContext(const RedisUrl& url, const RedisSettings& settings, std::string& error);
// One command on a bare hiredis connection: the reply, or none and why.
std::optional<RedisReply> CommandOn(redisContext* c, std::span<const std::string_view> args,
                                    std::string& error);

}  // namespace server::redis
