#include "server/Listener.h"

#include <boost/asio/post.hpp>
#include <cerrno>
#include <exception>

namespace server {

namespace net = boost::asio;
using net::ip::tcp;

Listener::Listener(std::vector<std::unique_ptr<EventLoop>>& loops, SessionHost& host)
    : loops_(loops), host_(host), acceptor_(io_), backoff_(io_) {}

bool Listener::Open(const tcp::endpoint& endpoint, boost::system::error_code& ec) {
  acceptor_.open(endpoint.protocol(), ec);
  if (!ec) {
    acceptor_.set_option(net::socket_base::reuse_address(true), ec);
  }
  if (!ec) {
    acceptor_.bind(endpoint, ec);
  }
  if (!ec) {
    acceptor_.listen(net::socket_base::max_listen_connections, ec);
  }
  return !ec;
}

tcp::endpoint Listener::LocalEndpoint() const {
  boost::system::error_code ec;
  return acceptor_.local_endpoint(ec);
}

void Listener::Run() {
  Accept();
  while (true) {
    try {
      io_.run();
      return;
    } catch (const std::exception& e) {
      host_.Log(std::string("internal error: ") + e.what());
    }
  }
}

void Listener::Stop() {
  net::post(io_, [self = shared_from_this()] {
    boost::system::error_code ignored;
    self->acceptor_.close(ignored);
    self->backoff_.cancel();
  });
}

void Listener::Accept() {
  if (!acceptor_.is_open()) {
    return;
  }
  EventLoop& next = *loops_[nextId_ % loops_.size()];
  acceptor_.async_accept(
      next.Io(), [self = shared_from_this()](boost::system::error_code ec, tcp::socket socket) {
        self->OnAccept(ec, std::move(socket));
      });
}

void Listener::OnAccept(boost::system::error_code ec, tcp::socket socket) {
  if (ec == net::error::operation_aborted || !acceptor_.is_open()) {
    return;
  }
  if (ec) {
    const int code = ec.value();
    if (code == EMFILE || code == ENFILE || code == ENOBUFS || code == ENOMEM) {
      if (!warned_) {
        host_.Log("accept paused: " + ec.message());
        warned_ = true;
      }
      backoff_.expires_after(std::chrono::milliseconds(100));
      backoff_.async_wait([self = shared_from_this()](boost::system::error_code e) {
        if (!e) {
          self->Accept();
        }
      });
      return;
    }
    return Accept();
  }
  warned_ = false;
  boost::system::error_code ignored;
  socket.set_option(tcp::no_delay(true), ignored);
  const ConnId id = nextId_++;
  loops_[id % loops_.size()]->Adopt(std::move(socket), id);
  Accept();
}

}  // namespace server
