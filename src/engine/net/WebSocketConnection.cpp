#include "engine/net/WebSocketConnection.h"

#include <boost/asio/connect.hpp>
#include <chrono>

#include "protocol/Limits.h"

namespace engine {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace asio = boost::asio;

namespace {

// Reaching the service and the upgrade: a host that never answers must not
// keep the game waiting for the system's own minutes-long limit.
constexpr auto kConnectTimeout = std::chrono::seconds(10);
// A close handshake the service does not answer (after ours, or after a
// message too big) ends this soon.
constexpr auto kCloseTimeout = std::chrono::seconds(2);
// The service pings every 15 s; silence for this long means it is gone.
// Our own pings go out at half of it.
constexpr auto kIdleTimeout = std::chrono::seconds(40);
// The game sends a few messages a move; this many unsent means the service
// stopped reading.
constexpr std::size_t kMaxUnsent = 1024;
// One read takes at most this much of a message.
constexpr std::size_t kReadPiece = 1024;

}  // namespace

WebSocketConnection::WebSocketConnection(asio::io_context& io, RoomUrl url,
                                         std::shared_ptr<Transport::Sink> sink)
    : url_(std::move(url)), sink_(std::move(sink)), resolver_(io), ws_(io), closeTimer_(io) {}

std::string WebSocketConnection::Where() const {
  return url_.ToString();
}

void WebSocketConnection::Start() {
  resolver_.async_resolve(url_.host, std::to_string(url_.port),
                          [self = shared_from_this()](beast::error_code ec, auto results) {
                            self->OnResolved(ec, std::move(results));
                          });
}

void WebSocketConnection::OnResolved(beast::error_code ec,
                                     asio::ip::tcp::resolver::results_type results) {
  if (done_) {
    return;
  }
  if (closing_) {
    return Finish(DisconnectCause::ClientDisconnect, "gave up connecting");
  }
  if (ec) {
    return Finish(DisconnectCause::ConnectFailed, "cannot find " + url_.host + ": " + ec.message());
  }
  beast::get_lowest_layer(ws_).expires_after(kConnectTimeout);
  beast::get_lowest_layer(ws_).async_connect(
      results,
      [self = shared_from_this()](beast::error_code e, const auto&) { self->OnConnected(e); });
}

void WebSocketConnection::OnConnected(beast::error_code ec) {
  if (done_) {
    return;
  }
  if (closing_) {
    return Finish(DisconnectCause::ClientDisconnect, "gave up connecting");
  }
  if (ec) {
    return Finish(DisconnectCause::ConnectFailed, "cannot reach " + Where() + ": " + ec.message());
  }
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).socket().set_option(asio::ip::tcp::no_delay(true), ignored);
  ws_.auto_fragment(false);
  ws_.binary(true);
  // The upgrade keeps the connect deadline; past it the stream's own timeouts rule.
  ws_.async_handshake(url_.HostHeader(), url_.path,
                      [self = shared_from_this()](beast::error_code e) { self->OnHandshake(e); });
}

void WebSocketConnection::OnHandshake(beast::error_code ec) {
  if (done_) {
    return;
  }
  if (closing_) {
    return Finish(DisconnectCause::ClientDisconnect, "gave up connecting");
  }
  if (ec) {
    return Finish(DisconnectCause::ConnectFailed,
                  "no room service at " + Where() + ": " + ec.message());
  }
  beast::get_lowest_layer(ws_).expires_never();
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = kCloseTimeout;  // the opening one is done: this bounds the closing
  timeouts.idle_timeout = kIdleTimeout;
  timeouts.keep_alive_pings = true;
  ws_.set_option(timeouts);
  open_ = true;
  sink_->Opened();
  Read();
  WriteNext();
}

void WebSocketConnection::Read() {
  // Piece by piece, so that a message too big is refused the moment it shows,
  // without waiting on a closing handshake that a hostile server never answers.
  ws_.async_read_some(
      buffer_, kReadPiece,
      [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRead(ec); });
}

void WebSocketConnection::OnRead(beast::error_code ec) {
  if (done_) {
    return;
  }
  if (ec) {
    if (closing_) {
      return Finish(DisconnectCause::ClientDisconnect, "disconnected");
    }
    if (ec == websocket::error::closed) {
      const auto& r = ws_.reason();
      std::string text = "the service closed the connection (" + std::to_string(r.code);
      if (!r.reason.empty()) {
        text += " " + std::string(r.reason.data(), r.reason.size());
      }
      return Finish(DisconnectCause::ServerClosed, text + ")");
    }
    if (ec == beast::error::timeout) {
      return Finish(DisconnectCause::ConnectionLost, "the service stopped answering");
    }
    if (ec.category() == websocket::make_error_code(websocket::error::closed).category() ||
        ec == websocket::condition::protocol_violation) {
      return Finish(DisconnectCause::ProtocolError,
                    "the service broke the WebSocket rules: " + ec.message());
    }
    return Finish(DisconnectCause::ConnectionLost, "the connection dropped: " + ec.message());
  }
  if (buffer_.size() > protocol::Limits::kMaxFrameBytes) {
    return Finish(DisconnectCause::ProtocolError,
                  "the service sent a message over " +
                      std::to_string(protocol::Limits::kMaxFrameBytes) + " bytes");
  }
  if (!ws_.got_binary()) {
    return Finish(DisconnectCause::ProtocolError, "the service sent a text message");
  }
  if (!ws_.is_message_done()) {
    return Read();
  }
  const auto data = buffer_.cdata();
  const auto* bytes = static_cast<const std::uint8_t*>(data.data());
  protocol::Bytes frame(bytes, bytes + data.size());
  buffer_.consume(buffer_.size());
  sink_->Frame(std::move(frame));
  Read();
}

void WebSocketConnection::Send(protocol::Bytes frame) {
  if (done_ || closing_) {
    return;
  }
  if (outbox_.size() >= kMaxUnsent) {
    return Finish(DisconnectCause::ConnectionLost, "the service stopped taking messages");
  }
  outbox_.push_back(std::move(frame));
  WriteNext();
}

void WebSocketConnection::WriteNext() {
  if (!open_ || writing_ || done_ || closeSent_) {
    return;
  }
  if (outbox_.empty()) {
    if (closing_) {
      SendClose();  // what was queued before the close has gone out
    }
    return;
  }
  writing_ = true;
  ws_.async_write(asio::buffer(outbox_.front()),
                  [self = shared_from_this()](beast::error_code ec, std::size_t) {
                    self->writing_ = false;
                    if (self->done_) {
                      return;
                    }
                    if (ec) {
                      return self->Finish(DisconnectCause::ConnectionLost,
                                          "the connection dropped: " + ec.message());
                    }
                    self->outbox_.pop_front();
                    self->WriteNext();
                  });
}

void WebSocketConnection::Close() {
  if (done_ || closing_) {
    return;
  }
  closing_ = true;
  if (!open_) {
    // Whatever step of opening runs ends with an error and reports then.
    beast::error_code ignored;
    resolver_.cancel();
    beast::get_lowest_layer(ws_).socket().cancel(ignored);
    beast::get_lowest_layer(ws_).socket().close(ignored);
    return;
  }
  // A server that does not answer is cut off when our own deadline passes.
  closeTimer_.expires_after(kCloseTimeout);
  closeTimer_.async_wait([self = shared_from_this()](beast::error_code ec) {
    if (!ec && !self->done_) {
      beast::error_code ignored;
      beast::get_lowest_layer(self->ws_).socket().close(ignored);
    }
  });
  // What was queued before goes out first: a goodbye such as LeaveRoom.
  WriteNext();
}

void WebSocketConnection::SendClose() {
  closeSent_ = true;
  // The pending read ends when the handshake does.
  ws_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) {
    if (!self->done_) {
      beast::error_code ignored;
      beast::get_lowest_layer(self->ws_).socket().close(ignored);
    }
  });
}

void WebSocketConnection::Abandon() {
  done_ = true;
  closeTimer_.cancel();
  sink_.reset();
  beast::error_code ignored;
  resolver_.cancel();
  beast::get_lowest_layer(ws_).socket().close(ignored);
}

void WebSocketConnection::Finish(DisconnectCause cause, std::string reason) {
  if (done_) {
    return;
  }
  done_ = true;
  closeTimer_.cancel();
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).socket().close(ignored);
  if (auto sink = std::move(sink_)) {
    sink->Closed(cause, std::move(reason));
  }
}

}  // namespace engine
