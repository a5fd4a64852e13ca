#include "server/Listener.h"

#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <cerrno>

namespace server {

namespace net = boost::asio;
using net::ip::tcp;

Listener::Listener(net::io_context& io, SessionHost& host, const SessionSettings& settings)
    : io_(io),
      host_(host),
      settings_(settings),
      acceptor_(net::make_strand(io)),
      backoff_(acceptor_.get_executor()) {}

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

void Listener::Start() {
  net::post(acceptor_.get_executor(), [self = shared_from_this()] { self->Accept(); });
}

void Listener::Stop() {
  net::post(acceptor_.get_executor(), [self = shared_from_this()] {
    boost::system::error_code ignored;
    self->acceptor_.close(ignored);
    self->backoff_.cancel();
  });
}

void Listener::Accept() {
  if (!acceptor_.is_open()) {
    return;
  }
  acceptor_.async_accept(
      net::make_strand(io_),
      [self = shared_from_this()](boost::system::error_code ec, tcp::socket socket) {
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
  std::make_shared<Session>(std::move(socket), host_, nextId_++, settings_)->Start();
  Accept();
}

}  // namespace server
