#include "server/Session.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <cmath>

#include "protocol/Limits.h"

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace net = boost::asio;

namespace {

std::string AddressOf(const net::ip::tcp::socket& socket) {
  beast::error_code ec;
  const net::ip::tcp::endpoint peer = socket.remote_endpoint(ec);
  if (ec) {
    return "unknown";
  }
  const std::string host = peer.address().to_string();
  return (peer.address().is_v6() ? "[" + host + "]" : host) + ":" + std::to_string(peer.port());
}

bool PathMatches(std::string_view target, std::string_view path) {
  return target == path ||
         (target.starts_with(path) && target.size() > path.size() && target[path.size()] == '?');
}

}  // namespace

Session::Session(net::ip::tcp::socket socket, SessionHost& host, ConnId id,
                 const SessionSettings& settings)
    : ws_(std::move(socket)),
      host_(host),
      id_(id),
      settings_(settings),
      peer_(AddressOf(beast::get_lowest_layer(ws_).socket())),
      timer_(ws_.get_executor()) {}

void Session::Start() {
  net::dispatch(ws_.get_executor(), [self = shared_from_this()] {
    self->parser_.emplace();
    self->parser_->header_limit(4096);
    beast::get_lowest_layer(self->ws_).expires_after(self->settings_.handshakeTimeout);
    http::async_read(self->ws_.next_layer(), self->buffer_, *self->parser_,
                     [self](beast::error_code ec, std::size_t) { self->OnRequest(ec); });
  });
}

void Session::OnRequest(beast::error_code ec) {
  if (ec) {
    return End();
  }
  const auto& request = parser_->get();
  if (!websocket::is_upgrade(request)) {
    return Refuse(http::status::upgrade_required);
  }
  if (!PathMatches({request.target().data(), request.target().size()}, settings_.path)) {
    return Refuse(http::status::not_found);
  }
  if (!host_.HasRoomForOneMore()) {
    host_.Log("connection refused from " + peer_ + ": server full");
    return Refuse(http::status::service_unavailable);
  }
  beast::get_lowest_layer(ws_).expires_never();
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = settings_.handshakeTimeout;
  timeouts.idle_timeout = websocket::stream_base::none();
  timeouts.keep_alive_pings = false;
  ws_.set_option(timeouts);
  ws_.read_message_max(protocol::Limits::kMaxFrameBytes);
  ws_.binary(true);
  ws_.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& res) { res.set(http::field::server, "cornerchess-rooms"); }));
  ws_.async_accept(parser_->release(),
                   [self = shared_from_this()](beast::error_code e) { self->OnAccept(e); });
}

void Session::Refuse(http::status status) {
  refusal_ = std::make_shared<http::response<http::empty_body>>(status, 11);
  refusal_->set(http::field::server, "cornerchess-rooms");
  refusal_->keep_alive(false);
  refusal_->prepare_payload();
  http::async_write(ws_.next_layer(), *refusal_,
                    [self = shared_from_this()](beast::error_code, std::size_t) {
                      beast::error_code ignored;
                      beast::get_lowest_layer(self->ws_).socket().shutdown(
                          net::ip::tcp::socket::shutdown_send, ignored);
                      self->End();
                    });
}

void Session::OnAccept(beast::error_code ec) {
  if (ec) {
    return End();
  }
  opened_ = true;
  // From here on our own timer keeps every deadline, the closing handshake's
  // included. Beast 1.74's built-in timer could fire while a read waits behind
  // a close, and that read then trips an assertion inside Beast.
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = websocket::stream_base::none();
  timeouts.idle_timeout = websocket::stream_base::none();
  timeouts.keep_alive_pings = false;
  ws_.set_option(timeouts);
  lastHeardMs_ = lastMessageMs_ = host_.NowMs();
  ws_.control_callback(
      [this](websocket::frame_type, beast::string_view) { lastHeardMs_ = host_.NowMs(); });
  host_.Opened(shared_from_this());
  Read();
  // Each connection pings at its own phase of the interval, so that thousands
  // of connections opened together do not all ping in the same instant.
  const double phase = std::fmod(static_cast<double>(id_) * 0.6180339887498949, 1.0);
  Schedule(std::chrono::milliseconds(
      static_cast<std::int64_t>(phase * static_cast<double>(settings_.pingInterval.count())) + 1));
}

void Session::Read() {
  ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
    self->OnRead(ec);
  });
}

void Session::OnRead(beast::error_code ec) {
  if (ec) {
    if (ec == websocket::error::message_too_big) {
      host_.Oversized(id_);
    }
    return End();
  }
  lastHeardMs_ = lastMessageMs_ = host_.NowMs();
  if (!closing_) {
    const auto data = buffer_.cdata();
    host_.Received(id_, {static_cast<const std::uint8_t*>(data.data()), data.size()},
                   ws_.got_binary());
  }
  buffer_.consume(buffer_.size());
  Read();
}

void Session::Send(SharedBytes bytes) {
  net::post(ws_.get_executor(),
            [self = shared_from_this(), b = std::move(bytes)]() mutable { self->Enqueue(b); });
}

void Session::Enqueue(SharedBytes bytes) {
  if (closing_ || ended_ || !opened_) {
    return;
  }
  queuedBytes_ += bytes->size();
  if (queuedBytes_ > settings_.maxQueuedBytes) {
    host_.Log("connection " + std::to_string(id_) + " from " + peer_ + " reads too slowly");
    queue_.clear();
    queuedBytes_ = 0;
    return DoClose(protocol::CloseCode::TooSlow, "too slow");
  }
  queue_.push_back(std::move(bytes));
  if (!writing_) {
    Write();
  }
}

void Session::Write() {
  writing_ = true;
  ws_.async_write(
      net::buffer(*queue_.front()),
      [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnWrite(ec); });
}

void Session::OnWrite(beast::error_code ec) {
  writing_ = false;
  if (ec) {
    // The read side sees the broken connection and ends the session.
    queue_.clear();
    queuedBytes_ = 0;
    return;
  }
  if (!queue_.empty()) {
    queuedBytes_ -= queue_.front()->size();
    queue_.pop_front();
  }
  if (!queue_.empty()) {
    return Write();
  }
  TryClose();
}

void Session::Close(protocol::CloseCode code, std::string reason) {
  net::post(ws_.get_executor(), [self = shared_from_this(), code, r = std::move(reason)] {
    if (self->opened_ && !self->ended_) {
      self->DoClose(code, r);
    }
  });
}

void Session::DoClose(protocol::CloseCode code, const std::string& reason) {
  if (closing_) {
    return;
  }
  closing_ = true;
  closingSinceMs_ = host_.NowMs();
  pendingClose_.emplace(static_cast<websocket::close_code>(code), reason);
  TryClose();
}

void Session::TryClose() {
  if (!pendingClose_ || closeSent_ || writing_ || pinging_ || !queue_.empty()) {
    return;
  }
  closeSent_ = true;
  ws_.async_close(*pendingClose_, [self = shared_from_this()](beast::error_code) {});
}

void Session::Schedule(std::chrono::milliseconds delay) {
  timer_.expires_after(delay);
  timer_.async_wait([self = shared_from_this()](beast::error_code ec) {
    if (!ec) {
      self->Tick();
    }
  });
}

void Session::Tick() {
  if (ended_) {
    return;
  }
  const std::int64_t now = host_.NowMs();
  if (closing_) {
    // A peer that does not finish the closing handshake is cut off.
    if (now - closingSinceMs_ >= settings_.handshakeTimeout.count()) {
      beast::error_code ignored;
      beast::get_lowest_layer(ws_).socket().close(ignored);
      return;
    }
    return Schedule(std::chrono::milliseconds(250));
  }
  if (now - lastHeardMs_ >= settings_.keepAliveTimeout.count()) {
    host_.Log("connection " + std::to_string(id_) + " from " + peer_ + ": keep-alive timeout");
    DoClose(protocol::CloseCode::KeepAliveTimeout, "keep-alive timeout");
  } else if (now - lastMessageMs_ >= settings_.idleTimeout.count()) {
    host_.Log("connection " + std::to_string(id_) + " from " + peer_ + ": idle timeout");
    DoClose(protocol::CloseCode::IdleTimeout, "idle");
  } else if (!pinging_) {
    pinging_ = true;
    ws_.async_ping({}, [self = shared_from_this()](beast::error_code) {
      self->pinging_ = false;
      self->TryClose();
    });
  }
  Schedule(closing_ ? std::chrono::milliseconds(250) : settings_.pingInterval);
}

void Session::End() {
  if (ended_) {
    return;
  }
  ended_ = true;
  timer_.cancel();
  queue_.clear();
  if (opened_) {
    host_.Closed(id_);
  }
}

}  // namespace server
