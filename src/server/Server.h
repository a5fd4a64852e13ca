#pragma once

#include <atomic>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/AccountStore.h"
#include "server/AdaptiveMutex.h"
#include "server/BridgeMessage.h"
#include "server/EventLoop.h"
#include "server/Listener.h"
#include "server/LoadShedder.h"
#include "server/LocalMatchmaker.h"
#include "server/ProcessBridge.h"
#include "server/RoomService.h"
#include "server/Session.h"
#include "server/SessionHost.h"
#include "server/redis/RedisPeers.h"

namespace server {

struct ServerSettings {
  std::string host = "127.0.0.1";
  std::uint16_t port = 7350;
  // Event loops, each on a thread of its own.
  int threads = 2;
  // A busy loop takes its work in batches this far apart; 0 wakes it for
  // every event. Bounds what a message waits for its turn.
  std::chrono::microseconds pollGap{200};
  std::size_t maxConnections = 10000;
  SessionSettings session;
  ShedSettings shed;
  ServiceSettings service;
};

// The room service as a process part: the listener, one event loop per
// thread with its connections, and the room logic behind one lock. A room's
// answers go straight to the players on the calling loop and through an
// inbox to those on another. The players of a room that spans loops move to
// the room's own loop, so that a match relays within one thread.
// With peers (other processes sharing matchmaking through Redis), a player
// whose room lives on another process is bridged there: its connection stays
// here and carries its messages both ways, in order, while the room's own
// process judges the match.
// SIGINT and SIGTERM stop it, as does Stop().
class Server : public SessionHost {
 public:
  using Clock = std::function<std::int64_t()>;

  // `accounts` keeps the accounts and scores; without one they live in memory.
  // `peers` shares matchmaking and rooms with other processes; without it the
  // matchmaker is this process's own.
  Server(ServerSettings settings, Clock clock, Logger log,
         std::unique_ptr<AccountStore> accounts = nullptr,
         std::unique_ptr<redis::RedisPeers> peers = nullptr);
  ~Server() override;

  // Binds the listening socket. The answer is "HOST:PORT" with the port
  // actually bound, or none with the reason in `error`.
  std::optional<std::string> Bind(std::string& error);
  // Serves until stopped; returns once every thread is done.
  void Run();
  // Closes every connection (which closes the rooms) and stops. Any thread.
  void Stop();

  std::size_t ConnectionCount() const { return connections_.load(); }
  std::size_t RoomCount();
  // Players on another loop than the first one counted of their room: 0 once
  // every room's players share a loop.
  std::size_t RoomsAcrossLoops();

  bool HasRoomForOneMore() override;
  void Opened(ConnId id, const std::string& peer) override;
  void Received(ConnId id, std::span<const std::uint8_t> bytes, bool binary) override;
  void Oversized(ConnId id) override;
  void Closing(ConnId id, bool byPeer) override;
  void Shed(ConnId id) override;
  void Move(ConnId id, std::size_t from, std::size_t to) override;
  void Closed(ConnId id) override;
  std::int64_t NowMs() override { return clock_(); }
  void Log(std::string_view line) override { log_(line); }

 private:
  // Hands the room logic's answers to the sessions; called under the lock, so
  // that every room's messages keep one order for all its players.
  // Answers whether any went to another loop.
  bool Apply(const Actions& actions);
  EventLoop& LoopOf(ConnId id);
  // Under the lock, on `here`'s thread: moves `id` to its room's loop, soon.
  // Called when a message of `id` went to another loop.
  void FollowRoom(ConnId id, EventLoop& here);
  // The room logic's clocks, every kTickInterval on the first loop.
  void ScheduleTick();
  // Under the lock: `id`'s message goes to the process its room lives on;
  // false when its room is here.
  bool Forward(ConnId id, BridgeMessage::Kind kind, std::string bytes, bool binary = true,
               std::uint16_t code = 0);
  // Under the lock: a message for a player held by another process.
  void ToRemote(ConnId remote, BridgeMessage::Kind kind, std::string bytes, std::uint16_t code = 0);
  // A message from another process, on the subscriber's thread.
  void FromPeer(std::string_view payload);
  // Under the lock: every player bridged with `process` is let go, since
  // messages between us may have been lost.
  void DropPeer(std::uint32_t process, const std::string& why);

  static constexpr std::chrono::milliseconds kTickInterval{100};

  ServerSettings settings_;
  Clock clock_;
  Logger log_;
  std::vector<std::unique_ptr<EventLoop>> loops_;
  boost::asio::signal_set signals_;
  boost::asio::steady_timer tickTimer_;
  std::shared_ptr<Listener> listener_;
  AdaptiveMutex mutex_;
  LocalMatchmaker localMatchmaker_;
  std::unique_ptr<AccountStore> accounts_;
  std::unique_ptr<redis::RedisPeers> peers_;
  ProcessBridge bridge_;
  int ticks_ = 0;
  RoomService service_;
  // Every open connection's loop; under the lock.
  std::unordered_map<ConnId, std::size_t> loopOf_;
  std::atomic<std::size_t> connections_{0};
  std::atomic<bool> stopping_{false};
};

}  // namespace server
