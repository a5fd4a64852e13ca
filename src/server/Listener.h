#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <memory>
#include <vector>

#include "server/EventLoop.h"
#include "server/SessionHost.h"

namespace server {

// Accepts TCP connections on a thread of its own and spreads them over the
// event loops in turn; each connection stays on its loop until it closes.
// What the accepting allocates for each socket lives with this thread, apart
// from what the loops free when connections leave. Running out of file
// descriptors pauses accepting briefly instead of spinning or failing.
class Listener : public std::enable_shared_from_this<Listener> {
 public:
  Listener(std::vector<std::unique_ptr<EventLoop>>& loops, SessionHost& host);

  // Binds and listens; false with the reason in `ec`.
  bool Open(const boost::asio::ip::tcp::endpoint& endpoint, boost::system::error_code& ec);
  boost::asio::ip::tcp::endpoint LocalEndpoint() const;
  // Accepts on the calling thread until Stop.
  void Run();
  // Any thread.
  void Stop();

 private:
  void Accept();
  void OnAccept(boost::system::error_code ec, boost::asio::ip::tcp::socket socket);

  std::vector<std::unique_ptr<EventLoop>>& loops_;
  SessionHost& host_;
  boost::asio::io_context io_{1};
  boost::asio::ip::tcp::acceptor acceptor_;
  boost::asio::steady_timer backoff_;
  // Connection ids count up; an id's loop is the id modulo the loop count.
  ConnId nextId_ = 1;
  bool warned_ = false;
};

}  // namespace server
