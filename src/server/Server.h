#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/AccountStore.h"
#include "server/Listener.h"
#include "server/LocalMatchmaker.h"
#include "server/RoomService.h"
#include "server/Session.h"
#include "server/SessionHost.h"

namespace server {

struct ServerSettings {
  std::string host = "127.0.0.1";
  std::uint16_t port = 7350;
  int threads = 2;
  std::size_t maxConnections = 10000;
  SessionSettings session;
  ServiceSettings service;
};

// The room service as a process part: the listener, the sessions and the
// room logic behind one lock, run by a pool of I/O threads. SIGINT and
// SIGTERM stop it, as does Stop().
class Server : public SessionHost {
 public:
  using Clock = std::function<std::int64_t()>;

  // `accounts` keeps the accounts and scores; without one they live in memory.
  Server(ServerSettings settings, Clock clock, Logger log,
         std::unique_ptr<AccountStore> accounts = nullptr);
  ~Server() override;

  // Binds the listening socket. The answer is "HOST:PORT" with the port
  // actually bound, or none with the reason in `error`.
  std::optional<std::string> Bind(std::string& error);
  // Serves until stopped; returns once every thread is done.
  void Run();
  // Closes every connection (which closes the rooms) and stops. Any thread.
  void Stop();

  std::size_t ConnectionCount();
  std::size_t RoomCount();

  bool HasRoomForOneMore() override;
  void Opened(const std::shared_ptr<Session>& session) override;
  void Received(ConnId id, std::span<const std::uint8_t> bytes, bool binary) override;
  void Oversized(ConnId id) override;
  void Closed(ConnId id) override;
  std::int64_t NowMs() override { return clock_(); }
  void Log(std::string_view line) override { log_(line); }

 private:
  // Hands the room logic's answers to the sessions; called under the lock, so
  // that every room's messages keep one order for all its players.
  void Apply(const Actions& actions);

  ServerSettings settings_;
  Clock clock_;
  Logger log_;
  boost::asio::io_context io_;
  boost::asio::signal_set signals_;
  boost::asio::steady_timer stopTimer_;
  std::shared_ptr<Listener> listener_;
  std::mutex mutex_;
  LocalMatchmaker matchmaker_;
  std::unique_ptr<AccountStore> accounts_;
  RoomService service_;
  std::unordered_map<ConnId, std::shared_ptr<Session>> sessions_;
  bool stopping_ = false;
};

}  // namespace server
