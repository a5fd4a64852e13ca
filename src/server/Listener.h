#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <memory>

#include "server/Session.h"
#include "server/SessionHost.h"

namespace server {

// Accepts TCP connections and starts a session on a strand of its own for
// each. Running out of file descriptors pauses accepting briefly instead of
// spinning or failing.
class Listener : public std::enable_shared_from_this<Listener> {
 public:
  Listener(boost::asio::io_context& io, SessionHost& host, const SessionSettings& settings);

  // Binds and listens; false with the reason in `ec`.
  bool Open(const boost::asio::ip::tcp::endpoint& endpoint, boost::system::error_code& ec);
  boost::asio::ip::tcp::endpoint LocalEndpoint() const;
  void Start();
  // Any thread.
  void Stop();

 private:
  void Accept();
  void OnAccept(boost::system::error_code ec, boost::asio::ip::tcp::socket socket);

  boost::asio::io_context& io_;
  SessionHost& host_;
  const SessionSettings& settings_;
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer backoff_;
  ConnId nextId_ = 1;
  bool warned_ = false;
};

}  // namespace server
