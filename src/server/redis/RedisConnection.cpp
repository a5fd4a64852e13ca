/*
 * Keeps one hiredis connection for blocking calls and copies its replies into values the caller
 * owns. Command and Pipeline first ask Ready, which reconnects through OpenContext when a try is
 * due, then hand their commands to Run, which queues them all and reads the replies in the same
 * order. When Run fails it calls Lost, which frees the context and resets the waits, so that the
 * next call starts with a fresh connection. Run uses context_ unchecked and may be called only
 * after Ready returned true.
 */
#include "server/redis/RedisConnection.h"

#include <hiredis/hiredis.h>

#include <algorithm>

namespace server::redis {

namespace {

// timeval wants whole seconds plus microseconds: 2500 ms becomes 2 s and 500000 us.
timeval TimevalOf(std::chrono::milliseconds ms) {
  return {static_cast<time_t>(ms.count() / 1000),
          static_cast<suseconds_t>(ms.count() % 1000 * 1000)};
}

}  // namespace

std::optional<RedisReply> CommandOn(redisContext* c, std::span<const std::string_view> args,
                                    std::string& error) {
  std::vector<const char*> argv;
  std::vector<std::size_t> lengths;
  for (std::string_view arg : args) {
    argv.push_back(arg.data());
    lengths.push_back(arg.size());
  }
  // Arguments go with explicit lengths because a string_view need not end in a zero byte and may
  // contain one.
  void* raw = redisCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lengths.data());
  // Null means the connection failed and the context can't be reused; an error reply from the
  // server is not null and is returned as a normal reply.
  if (raw == nullptr) {
    error = c->err == REDIS_ERR_EOF ? std::string("connection closed") : std::string(c->errstr);
    return std::nullopt;
  }
  RedisReply reply = CopyReply(raw);
  freeReplyObject(raw);
  return reply;
}

// Copies the whole tree, recursing into arrays, so the caller may free the hiredis reply straight
// afterwards. Reply types without a case of their own come out as Nil.
RedisReply CopyReply(const void* hiredisReply) {
  const auto* r = static_cast<const redisReply*>(hiredisReply);
  RedisReply out;
  switch (r->type) {
    case REDIS_REPLY_INTEGER:
      out.type = RedisReply::Type::Integer;
      out.integer = r->integer;
      break;
    case REDIS_REPLY_STATUS:
      out.type = RedisReply::Type::Status;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ERROR:
      out.type = RedisReply::Type::Error;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_STRING:
      out.type = RedisReply::Type::String;
      out.text.assign(r->str, r->len);
      break;
    case REDIS_REPLY_ARRAY:
      out.type = RedisReply::Type::Array;
      out.elements.reserve(r->elements);
      for (std::size_t i = 0; i < r->elements; ++i) {
        out.elements.push_back(CopyReply(r->element[i]));
      }
      break;
    default:
      out.type = RedisReply::Type::Nil;
      break;
  }
  return out;
}

RedisConnection::RedisConnection(RedisUrl url, Clock clock, Logger log, RedisSettings settings)
    : url_(std::move(url)),
      clock_(std::move(clock)),
      log_(std::move(log)),
      settings_(settings),
      wait_(settings.firstRetry) {}

RedisConnection::~RedisConnection() {
  if (context_ != nullptr) {
    redisFree(context_);
  }
}

bool RedisConnection::Connect(std::string& error) {
  if (context_ != nullptr) {
    return true;
  }
  if (!Open(error)) {
    return false;
  }
  everConnected_ = true;
  return true;
}

redisContext* OpenContext(const RedisUrl& url, const RedisSettings& settings, std::string& error) {
  const timeval connectTimeout = TimevalOf(settings.connectTimeout);
  redisContext* c = redisConnectWithTimeout(url.host.c_str(), url.port, connectTimeout);
  // hiredis may return a context that carries an error, which still has to be freed, or null when
  // it could not allocate one.
  if (c == nullptr || c->err != 0) {
    error = "cannot connect to Redis at " + url.Where() + ": " +
            (c != nullptr ? std::string(c->errstr) : std::string("out of memory"));
    if (c != nullptr) {
      redisFree(c);
    }
    return nullptr;
  }
  const timeval commandTimeout = TimevalOf(settings.commandTimeout);
  redisSetTimeout(c, commandTimeout);
  redisEnableKeepAlive(c);
  // Signing in and the database go first, before anything the caller asks.
  std::vector<std::vector<std::string_view>> setUp;
  if (!url.password.empty()) {
    if (url.user.empty()) {
      setUp.push_back({"AUTH", url.password});
    } else {
      setUp.push_back({"AUTH", url.user, url.password});
    }
  }
  // The commands in setUp hold views, so this string must outlive the loop that sends them.
  const std::string db = std::to_string(url.database);
  // A new Redis connection starts on database 0, so SELECT is needed only for another one.
  if (url.database != 0) {
    setUp.push_back({"SELECT", db});
  }
  for (const std::vector<std::string_view>& command : setUp) {
    std::string why;
    const std::optional<RedisReply> reply = CommandOn(c, command, why);
    if (reply && !reply->IsError()) {
      continue;
    }
    // The server's answer to AUTH never holds the password; ours says which step failed.
    error = "Redis at " + url.Where() +
            (command[0] == "AUTH" ? " refused the sign-in: " : " refused the database: ") +
            (reply ? reply->text : why);
    redisFree(c);
    return nullptr;
  }
  return c;
}

bool RedisConnection::Open(std::string& error) {
  context_ = OpenContext(url_, settings_, error);
  return context_ != nullptr;
}

bool RedisConnection::Ready(std::string& error) {
  if (context_ != nullptr) {
    return true;
  }
  const std::int64_t now = clock_();
  // The wait applies only after a first success; until then each call tries to connect.
  if (everConnected_ && now < nextTryMs_) {
    error = "Redis at " + url_.Where() + " is down";
    return false;
  }
  if (!Open(error)) {
    // With the default settings, failed tries in a row set waits of 100, 200, 400, 800, 1600, 3200
    // and then 5000 ms.
    nextTryMs_ = now + wait_.count();
    wait_ = std::min(wait_ * 2, settings_.longestRetry);
    // One log line per outage, however many tries fail; a successful reconnect here clears the
    // flag.
    if (!reportedDown_ && everConnected_) {
      log_("Redis at " + url_.Where() + " still down: " + error);
      reportedDown_ = true;
    }
    return false;
  }
  if (everConnected_) {
    log_("Redis at " + url_.Where() + " connected again");
  }
  everConnected_ = true;
  reportedDown_ = false;
  wait_ = settings_.firstRetry;
  return true;
}

void RedisConnection::Lost(const std::string& why) {
  // Frees the context, so callers must copy errstr out of it before they call this.
  if (context_ != nullptr) {
    redisFree(context_);
    context_ = nullptr;
  }
  log_("Redis at " + url_.Where() + " lost: " + why);
  // The first try again comes at once, at the next call: a server that has
  // only restarted is back without a wait.
  nextTryMs_ = 0;
  wait_ = settings_.firstRetry;
}

std::vector<RedisResult> RedisConnection::Run(
    std::span<const std::vector<std::string_view>> commands) {
  std::vector<RedisResult> results(commands.size());
  std::vector<const char*> argv;
  std::vector<std::size_t> lengths;
  for (const std::vector<std::string_view>& command : commands) {
    argv.clear();
    lengths.clear();
    for (std::string_view arg : command) {
      argv.push_back(arg.data());
      lengths.push_back(arg.size());
    }
    // This only adds the command to hiredis's output buffer; the first redisGetReply below sends
    // the whole batch.
    if (redisAppendCommandArgv(context_, static_cast<int>(argv.size()), argv.data(),
                               lengths.data()) != REDIS_OK) {
      const std::string why = context_->errstr;
      Lost(why);
      // No reply has been read yet, so the whole batch fails, including commands already queued.
      for (RedisResult& r : results) {
        r.error = "Redis at " + url_.Where() + " lost: " + why;
      }
      return results;
    }
  }
  for (RedisResult& result : results) {
    void* raw = nullptr;
    // Replies arrive in the order of the commands, which is how each one finds its result.
    if (redisGetReply(context_, &raw) != REDIS_OK || raw == nullptr) {
      const std::string why = context_->err == REDIS_ERR_EOF ? std::string("connection closed")
                                                             : std::string(context_->errstr);
      Lost(why);
      // Replies already read stay valid; the rest get the error. If the second of three fails, the
      // first keeps its reply. A missing reply does not tell whether the server ran the command.
      for (RedisResult& r : results) {
        if (!r.reply) {
          r.error = "Redis at " + url_.Where() + " lost: " + why;
        }
      }
      return results;
    }
    result.reply = CopyReply(raw);
    freeReplyObject(raw);
  }
  return results;
}

RedisResult RedisConnection::Command(std::span<const std::string> args) {
  std::vector<std::string_view> views(args.begin(), args.end());
  RedisResult result;
  if (!Ready(result.error)) {
    return result;
  }
  // Run returns one result per command, so front() exists. The views point into args, which the
  // caller keeps alive during the call.
  return std::move(Run({&views, 1}).front());
}

RedisResult RedisConnection::Command(std::initializer_list<std::string_view> args) {
  std::vector<std::string_view> views(args);
  RedisResult result;
  if (!Ready(result.error)) {
    return result;
  }
  return std::move(Run({&views, 1}).front());
}

std::vector<RedisResult> RedisConnection::Pipeline(
    std::span<const std::vector<std::string>> commands) {
  std::string error;
  if (!Ready(error)) {
    std::vector<RedisResult> failed(commands.size());
    for (RedisResult& r : failed) {
      r.error = error;
    }
    return failed;
  }
  // Only views are built here; the strings stay in the caller's commands until Run returns.
  std::vector<std::vector<std::string_view>> views;
  views.reserve(commands.size());
  for (const std::vector<std::string>& command : commands) {
    views.emplace_back(command.begin(), command.end());
  }
  return Run(views);
}

}  // namespace server::redis
