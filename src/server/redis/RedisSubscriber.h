#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/Actions.h"
#include "server/redis/RedisConnection.h"

namespace server::redis {

// Listens to a fixed set of publish/subscribe channels on a connection and a
// thread of its own. Redis delivers each publisher's messages in order but
// keeps none for a subscriber that is away: after a loss the subscriber says
// so (the caller must assume messages were missed), waits, longer after each
// failed try, and subscribes again.
class RedisSubscriber {
 public:
  // Called on the subscriber's thread, one message at a time, in order.
  using OnMessage = std::function<void(std::string_view channel, std::string_view payload)>;
  // True once subscribed (again), false when the connection is lost; on the
  // subscriber's thread.
  using OnState = std::function<void(bool up)>;

  RedisSubscriber(RedisUrl url, std::vector<std::string> channels, Logger log,
                  RedisSettings settings = {});
  // Stops.
  ~RedisSubscriber();
  RedisSubscriber(const RedisSubscriber&) = delete;
  RedisSubscriber& operator=(const RedisSubscriber&) = delete;

  void Start(OnMessage onMessage, OnState onState);
  // Returns once the thread is done; no callback runs after it. Any thread
  // but the subscriber's own.
  void Stop();

 private:
  void Run();
  // Subscribes and reads until the connection breaks or Stop.
  void Listen(redisContext* c);

  RedisUrl url_;
  std::vector<std::string> channels_;
  Logger log_;
  RedisSettings settings_;
  OnMessage onMessage_;
  OnState onState_;
  std::mutex mutex_;
  std::condition_variable wake_;
  redisContext* context_ = nullptr;  // under mutex_, to be woken by Stop
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace server::redis
