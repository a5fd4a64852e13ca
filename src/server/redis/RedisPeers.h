#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "server/redis/RedisConnection.h"
#include "server/redis/RedisMatchmaker.h"
#include "server/redis/RedisSubscriber.h"

namespace server::redis {

// The service processes that share one Redis, seen from one of them: its
// own number (a counter in Redis, never reused), its liveness key, renewed
// by Beat, the shared matchmaker, and messages to the others, each process
// listening on a channel of its own. Messages from one process to another
// arrive in the order sent, or not at all: a message no one heard, and a
// lost subscription, are reported so that the caller ends what relied on them.
class RedisPeers {
 public:
  using Clock = RedisConnection::Clock;
  // From process `from`; on the subscriber's thread, in order.
  using OnMessage = std::function<void(std::string_view payload)>;
  // Messages to `process` were lost (it did not listen); on the sender's thread.
  using OnUndelivered = std::function<void(std::uint32_t process)>;
  // The subscription is up (true) or lost (false).
  using OnListening = std::function<void(bool up)>;

  // Connects, takes a process number and says so in the log; none with a
  // one-line reason in `error`. `describe` says which process this is (pid,
  // host), for the operators who look at Redis.
  static std::unique_ptr<RedisPeers> Join(const RedisUrl& url, Clock clock, Logger log,
                                          const std::string& describe, std::string& error,
                                          RedisSettings settings = {});
  ~RedisPeers();

  std::uint32_t Number() const { return number_; }
  const RedisUrl& Url() const { return commands_.Url(); }
  Matchmaker& GetMatchmaker() { return *matchmaker_; }
  // The command connection and the subscription both up.
  bool Up() const { return commands_.Connected() && listening_; }

  // Starts listening and sending, and waits (up to the connect timeout) until
  // it hears the others; the callbacks run on threads of their own.
  void Start(OnMessage onMessage, OnUndelivered onUndelivered, OnListening onListening);
  // Sends what is queued, then stops listening and sending, and lets the
  // liveness key go. No callback runs after it.
  void Stop();

  // Under the room logic's lock, about once a second: renews this process's
  // liveness and answers which of `others` no longer renew theirs. Answers
  // none of them while Redis is down.
  std::vector<std::uint32_t> Beat(std::span<const std::uint32_t> others);
  // Queues a message to `process`; any thread.
  void Send(std::uint32_t process, std::string payload);

  // How long a liveness key lives without a renewal.
  static constexpr std::int64_t kLivenessMs = 5000;

 private:
  RedisPeers(const RedisUrl& url, Clock clock, Logger log, RedisSettings settings);
  std::string ChannelOf(std::uint32_t process) const;
  void SendLoop();

  Logger log_;
  RedisSettings settings_;
  std::string prefix_ = "cc:";
  RedisConnection commands_;
  std::uint32_t number_ = 0;
  std::string describe_;
  std::optional<RedisMatchmaker> matchmaker_;
  std::unique_ptr<RedisSubscriber> subscriber_;
  std::atomic<bool> listening_{false};

  RedisConnection publisher_;
  std::mutex queueMutex_;
  std::condition_variable queued_;
  std::deque<std::pair<std::uint32_t, std::string>> queue_;
  bool stopping_ = false;
  std::thread sender_;
  OnUndelivered onUndelivered_;
};

}  // namespace server::redis
