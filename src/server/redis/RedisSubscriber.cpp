/*
 * Holds a Redis subscription open on a thread of its own, connecting again after each loss. Run
 * opens a connection and hands it to Listen, which blocks and calls the callbacks until the
 * connection fails. Stop, from another thread, reaches that connection through context_, which
 * mutex_ guards.
 */
#include "server/redis/RedisSubscriber.h"

#include <hiredis/hiredis.h>
#include <sys/socket.h>

#include <algorithm>
#include <cassert>

namespace server::redis {

RedisSubscriber::RedisSubscriber(RedisUrl url, std::vector<std::string> channels, Logger log,
                                 RedisSettings settings)
    : url_(std::move(url)),
      channels_(std::move(channels)),
      log_(std::move(log)),
      settings_(settings) {}

RedisSubscriber::~RedisSubscriber() {
  Stop();
}

void RedisSubscriber::Start(OnMessage onMessage, OnState onState) {
  assert(!channels_.empty() && !thread_.joinable());
  // Both are set before the thread starts, since it uses them without a lock.
  onMessage_ = std::move(onMessage);
  onState_ = std::move(onState);
  thread_ = std::thread([this] { Run(); });
}

void RedisSubscriber::Stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Wakes a read that waits for the next message.
    if (context_ != nullptr) {
      ::shutdown(context_->fd, SHUT_RDWR);
    }
  }
  wake_.notify_all();
  if (thread_.joinable()) {
    thread_.join();
  }
}

void RedisSubscriber::Run() {
  std::chrono::milliseconds wait = settings_.firstRetry;
  bool everUp = false;
  bool reportedDown = false;
  while (true) {
    std::string error;
    redisContext* c = OpenContext(url_, settings_, error);
    {
      std::lock_guard lock(mutex_);
      // Checked under the lock that publishes context_: a Stop during the connecting found no
      // socket to shut down, and Listen would then block.
      if (stopping_) {
        if (c != nullptr) {
          redisFree(c);
        }
        return;
      }
      context_ = c;
    }
    if (c != nullptr) {
      if (everUp) {
        log_("Redis at " + url_.Where() + " connected again (subscriptions)");
      }
      everUp = true;
      reportedDown = false;
      wait = settings_.firstRetry;
      Listen(c);
      {
        std::lock_guard lock(mutex_);
        // Cleared before the free, so Stop cannot touch a freed context.
        context_ = nullptr;
      }
      redisFree(c);
      if (stopping_) {
        return;
      }
    } else if (!reportedDown) {
      log_((everUp ? "Redis at " + url_.Where() + " still down (subscriptions): "
                   : std::string("subscriptions not started: ")) +
           error);
      reportedDown = true;
    }
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, wait, [this] { return stopping_; });
    if (stopping_) {
      return;
    }
    // Doubles up to the longest wait, as in 100, 200, 400 ms; a connection that opens sets it back
    // to the first.
    wait = std::min(wait * 2, settings_.longestRetry);
  }
}

void RedisSubscriber::Listen(redisContext* c) {
  // No reply timeout: a quiet channel is not a lost connection. TCP
  // keep-alives find a server that has gone away.
  redisSetTimeout(c, timeval{0, 0});
  std::vector<const char*> argv{"SUBSCRIBE"};
  std::vector<std::size_t> lengths{9};
  for (const std::string& channel : channels_) {
    argv.push_back(channel.data());
    lengths.push_back(channel.size());
  }
  std::string why;
  // This only queues the command; the first redisGetReply sends it.
  if (redisAppendCommandArgv(c, static_cast<int>(argv.size()), argv.data(), lengths.data()) !=
      REDIS_OK) {
    why = c->errstr;
  }
  std::size_t confirmed = 0;
  while (why.empty()) {
    void* raw = nullptr;
    if (redisGetReply(c, &raw) != REDIS_OK || raw == nullptr) {
      why = c->err == REDIS_ERR_EOF ? std::string("connection closed") : std::string(c->errstr);
      break;
    }
    const RedisReply reply = CopyReply(raw);
    freeReplyObject(raw);
    if (reply.IsError()) {
      why = "refused: " + reply.text;
      break;
    }
    if (!reply.IsArray() || reply.elements.size() < 3) {
      continue;
    }
    const std::string& type = reply.elements[0].text;
    // Redis confirms each channel separately, so with three channels the state is up after the
    // third confirmation.
    if (type == "subscribe" && ++confirmed == channels_.size()) {
      onState_(true);
    } else if (type == "message") {
      onMessage_(reply.elements[1].text, reply.elements[2].text);
    }
  }
  {
    std::lock_guard lock(mutex_);
    // A wanted stop is not reported as a loss.
    if (stopping_) {
      return;
    }
  }
  log_("Redis at " + url_.Where() + " lost (subscriptions): " + why);
  // Reports down only if up was reported before.
  if (confirmed == channels_.size()) {
    onState_(false);
  }
}

}  // namespace server::redis
