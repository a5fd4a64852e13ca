/*
 * Gives a process its number among those sharing one Redis and carries messages between them. Join
 * connects, takes the number and writes the first liveness key; Start then opens the subscription
 * and the sending thread. Send only queues: SendLoop publishes over publisher_, so a slow batch
 * does not hold up commands_, which Beat and the matchmaker use. queueMutex_ guards queue_ and
 * stopping_, and queued_ wakes both the sender and Start's wait. Stop drains the queue before it
 * ends the subscription.
 */
#include "server/redis/RedisPeers.h"

#include <cassert>

namespace server::redis {

namespace {

// ARGV: prefix, number, description, milliseconds to live. Keeps the counter
// at or above every live number: after Redis lost its data, a new process
// still gets a number of its own.
constexpr const char* kBeat = R"(
local p, n = ARGV[1], ARGV[2]
redis.call('SET', p .. 'process:' .. n, ARGV[3], 'PX', ARGV[4])
if tonumber(redis.call('GET', p .. 'processes') or '0') < tonumber(n) then
  redis.call('SET', p .. 'processes', n)
end
local gone = {}
for i = 5, #ARGV do
  if redis.call('EXISTS', p .. 'process:' .. ARGV[i]) == 0 then gone[#gone + 1] = ARGV[i] end
end
return gone
)";

}  // namespace

RedisPeers::RedisPeers(const RedisUrl& url, Clock clock, Logger log, RedisSettings settings)
    : log_(log),
      settings_(settings),
      commands_(url, clock, log, settings),
      publisher_(url, clock, log, settings) {}

RedisPeers::~RedisPeers() {
  Stop();
}

std::unique_ptr<RedisPeers> RedisPeers::Join(const RedisUrl& url, Clock clock, Logger log,
                                             const std::string& describe, std::string& error,
                                             RedisSettings settings) {
  std::unique_ptr<RedisPeers> peers(new RedisPeers(url, clock, log, settings));
  if (!peers->commands_.Connect(error) || !peers->publisher_.Connect(error)) {
    return nullptr;
  }
  // INCR is atomic, so two processes that join together get different numbers, beginning with 1
  // when the counter does not exist. A reply that is not positive or does not fit 32 bits is
  // refused.
  const RedisResult number = peers->commands_.Command({"INCR", peers->prefix_ + "processes"});
  if (!number || !number.reply->IsInteger() || number.reply->integer <= 0 ||
      number.reply->integer > UINT32_MAX) {
    error = "Redis at " + url.Where() +
            " gave no process number: " + (number ? number.reply->text : number.error);
    return nullptr;
  }
  peers->number_ = static_cast<std::uint32_t>(number.reply->integer);
  peers->describe_ = describe;
  // The matchmaker keeps a reference to commands_, so it shares that connection and must not
  // outlive this object.
  peers->matchmaker_.emplace(peers->commands_, peers->number_, log, peers->prefix_);
  // Needs number_ and describe_ set; it writes the liveness key before the caller gets the object.
  peers->Beat({});
  return peers;
}

std::string RedisPeers::ChannelOf(std::uint32_t process) const {
  // Channels are shared by every database of a Redis: the database is part of the name.
  return prefix_ + std::to_string(commands_.Url().database) + ":to:" + std::to_string(process);
}

void RedisPeers::Start(OnMessage onMessage, OnUndelivered onUndelivered, OnListening onListening) {
  assert(!subscriber_);
  onUndelivered_ = std::move(onUndelivered);
  subscriber_ = std::make_unique<RedisSubscriber>(
      commands_.Url(), std::vector<std::string>{ChannelOf(number_)}, log_, settings_);
  subscriber_->Start([onMessage = std::move(onMessage)](
                         std::string_view, std::string_view payload) { onMessage(payload); },
                     [this, onListening = std::move(onListening)](bool up) {
                       {
                         // Changed under the mutex although it is atomic: Start could otherwise
                         // test it, miss the notification and sleep until its timeout.
                         std::lock_guard lock(queueMutex_);
                         listening_ = up;
                       }
                       matchmaker_->SetListening(up);
                       queued_.notify_all();
                       onListening(up);
                     });
  sender_ = std::thread([this] { SendLoop(); });
  std::unique_lock lock(queueMutex_);
  // A timeout is no failure: the subscriber goes on trying, and the matchmaker stays unavailable
  // until it listens.
  if (!queued_.wait_for(lock, settings_.connectTimeout, [this] { return listening_.load(); })) {
    log_("not yet hearing the other processes through Redis at " + commands_.Url().Where() +
         ": no new matches until then");
  }
}

void RedisPeers::Stop() {
  {
    std::lock_guard lock(queueMutex_);
    if (stopping_) {
      return;
    }
    stopping_ = true;
  }
  queued_.notify_all();
  // The mutex is free by now, since the sender needs it to drain the queue and the subscriber's
  // state callback takes it too.
  if (sender_.joinable()) {
    sender_.join();
  }
  if (subscriber_) {
    subscriber_->Stop();
  }
  listening_ = false;
  commands_.Command({"DEL", prefix_ + "process:" + std::to_string(number_)});
}

std::vector<std::uint32_t> RedisPeers::Beat(std::span<const std::uint32_t> others) {
  // The "0" says there are no KEYS, so prefix_ is ARGV[1] and the others start at ARGV[5]. With
  // others 3 and 7 and only process:7 expired, the script answers "7" and gone becomes {7}.
  std::vector<std::string> command = {
      "EVAL", kBeat, "0", prefix_, std::to_string(number_), describe_, std::to_string(kLivenessMs)};
  for (std::uint32_t other : others) {
    command.push_back(std::to_string(other));
  }
  const RedisResult result = commands_.Command(command);
  std::vector<std::uint32_t> gone;
  if (!result || !result.reply->IsArray()) {
    if (result) {
      log_("Redis at " + commands_.Url().Where() +
           " refused the liveness script: " + result.reply->text);
    }
    return gone;
  }
  for (const RedisReply& e : result.reply->elements) {
    for (std::uint32_t other : others) {
      if (e.text == std::to_string(other)) {
        gone.push_back(other);
      }
    }
  }
  return gone;
}

void RedisPeers::Send(std::uint32_t process, std::string payload) {
  {
    std::lock_guard lock(queueMutex_);
    queue_.emplace_back(process, std::move(payload));
  }
  queued_.notify_one();
}

void RedisPeers::SendLoop() {
  std::deque<std::pair<std::uint32_t, std::string>> batch;
  std::vector<std::vector<std::string>> commands;
  while (true) {
    {
      std::unique_lock lock(queueMutex_);
      queued_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) {
        return;  // stopping, and everything sent
      }
      // batch is empty here, so the swap empties queue_, and Send need not wait for the round trip
      // below.
      batch.swap(queue_);
    }
    // One round trip for all that waited, in the order queued.
    commands.clear();
    for (auto& [process, payload] : batch) {
      commands.push_back({"PUBLISH", ChannelOf(process), std::move(payload)});
    }
    const std::vector<RedisResult> results = publisher_.Pipeline(commands);
    std::vector<std::uint32_t> unheard;
    for (std::size_t i = 0; i < results.size(); ++i) {
      // PUBLISH answers how many subscribers got the message. Messages to 3, 5 and 3 answered with
      // 1, 0 and 0 make unheard {5, 3}; a failed command counts as unheard too.
      const bool heard =
          results[i] && results[i].reply->IsInteger() && results[i].reply->integer > 0;
      if (!heard && std::find(unheard.begin(), unheard.end(), batch[i].first) == unheard.end()) {
        unheard.push_back(batch[i].first);
      }
    }
    batch.clear();
    // Called without the mutex, so the callback may itself call Send.
    for (std::uint32_t process : unheard) {
      onUndelivered_(process);
    }
  }
}

}  // namespace server::redis
