#include "server/Server.h"

#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <csignal>
#include <exception>
#include <thread>
#include <vector>

namespace server {

namespace net = boost::asio;

Server::Server(ServerSettings settings, Clock clock, Logger log,
               std::unique_ptr<AccountStore> accounts)
    : settings_(std::move(settings)),
      clock_(std::move(clock)),
      log_(std::move(log)),
      io_(settings_.threads),
      signals_(io_, SIGINT, SIGTERM),
      stopTimer_(io_),
      listener_(std::make_shared<Listener>(io_, *this, settings_.session)),
      accounts_(std::move(accounts)),
      service_(matchmaker_, settings_.service, log_, accounts_.get()) {}

Server::~Server() = default;

std::optional<std::string> Server::Bind(std::string& error) {
  boost::system::error_code ec;
  const net::ip::address address = net::ip::make_address(settings_.host, ec);
  if (ec) {
    error = "not an IP address: " + settings_.host;
    return std::nullopt;
  }
  if (!listener_->Open({address, settings_.port}, ec)) {
    error = "cannot listen on " + settings_.host + ":" + std::to_string(settings_.port) + ": " +
            ec.message();
    return std::nullopt;
  }
  const net::ip::tcp::endpoint bound = listener_->LocalEndpoint();
  const std::string host = bound.address().to_string();
  return (bound.address().is_v6() ? "[" + host + "]" : host) + ":" + std::to_string(bound.port());
}

void Server::Run() {
  signals_.async_wait([this](boost::system::error_code ec, int signal) {
    if (!ec) {
      log_(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
      Stop();
    }
  });
  listener_->Start();
  // A handler that throws is a fault of ours, not of the peer: it is logged
  // and the thread goes on serving everyone else.
  auto serve = [this] {
    while (true) {
      try {
        io_.run();
        return;
      } catch (const std::exception& e) {
        log_(std::string("internal error: ") + e.what());
      }
    }
  };
  std::vector<std::thread> threads;
  for (int i = 1; i < settings_.threads; ++i) {
    threads.emplace_back(serve);
  }
  serve();
  for (std::thread& t : threads) {
    t.join();
  }
}

void Server::Stop() {
  net::post(io_, [this] {
    std::lock_guard lock(mutex_);
    if (stopping_) {
      return;
    }
    stopping_ = true;
    boost::system::error_code ignored;
    signals_.cancel(ignored);
    listener_->Stop();
    Apply(service_.Shutdown());
    if (sessions_.empty()) {
      io_.stop();
      return;
    }
    // Peers get a moment to answer the close; then the rest is cut off.
    stopTimer_.expires_after(std::chrono::seconds(2));
    stopTimer_.async_wait([this](boost::system::error_code ec) {
      if (!ec) {
        io_.stop();
      }
    });
  });
}

std::size_t Server::ConnectionCount() {
  std::lock_guard lock(mutex_);
  return sessions_.size();
}

std::size_t Server::RoomCount() {
  std::lock_guard lock(mutex_);
  return service_.RoomCount();
}

bool Server::HasRoomForOneMore() {
  std::lock_guard lock(mutex_);
  return !stopping_ && sessions_.size() < settings_.maxConnections;
}

void Server::Opened(const std::shared_ptr<Session>& session) {
  std::lock_guard lock(mutex_);
  if (stopping_) {
    session->Close(protocol::CloseCode::GoingAway, "server stopping");
    return;
  }
  sessions_.emplace(session->Id(), session);
  Apply(service_.Connect(session->Id(), session->Peer(), clock_()));
}

void Server::Received(ConnId id, std::span<const std::uint8_t> bytes, bool binary) {
  std::lock_guard lock(mutex_);
  Apply(service_.Receive(id, bytes, binary, clock_()));
}

void Server::Oversized(ConnId id) {
  std::lock_guard lock(mutex_);
  service_.NoteViolation(id, "frame over the limit");
}

void Server::Closed(ConnId id) {
  std::lock_guard lock(mutex_);
  Apply(service_.Disconnect(id));
  sessions_.erase(id);
  if (stopping_ && sessions_.empty()) {
    io_.stop();
  }
}

void Server::Apply(const Actions& actions) {
  for (const Actions::Send& send : actions.sends) {
    auto it = sessions_.find(send.to);
    if (it != sessions_.end()) {
      it->second->Send(send.bytes);
    }
  }
  for (const Actions::Close& close : actions.closes) {
    auto it = sessions_.find(close.who);
    if (it != sessions_.end()) {
      it->second->Close(close.code, close.reason);
    }
  }
}

}  // namespace server
