#include "LoadConnection.h"

#include <boost/asio/post.hpp>

namespace beast = boost::beast;
namespace net = boost::asio;

LoadConnection::LoadConnection(Executor executor) : ws_(executor) {}

void LoadConnection::Connect(const net::ip::tcp::endpoint& at, const std::string& host,
                             const std::string& path, OnEvent done) {
  host_ = host;
  path_ = path;
  beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(30));
  beast::get_lowest_layer(ws_).async_connect(at, [self = shared_from_this(),
                                                  done](beast::error_code ec) {
    if (ec) {
      return done(false);
    }
    beast::error_code ignored;
    beast::get_lowest_layer(self->ws_).socket().set_option(net::ip::tcp::no_delay(true), ignored);
    self->ws_.async_handshake(self->host_, self->path_, [self, done](beast::error_code e) {
      beast::get_lowest_layer(self->ws_).expires_never();
      self->ws_.binary(true);
      done(!e);
    });
  });
}

void LoadConnection::Listen(OnMessage onMessage, OnEvent closed) {
  onMessage_ = std::move(onMessage);
  closed_ = std::move(closed);
  Read();
}

void LoadConnection::Read() {
  ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
    if (ec) {
      if (self->closed_) {
        auto closed = std::move(self->closed_);
        self->closed_ = nullptr;
        closed(false);
      }
      return;
    }
    const auto data = self->buffer_.cdata();
    protocol::Decoded<protocol::ServerMessage> d =
        protocol::DecodeServer({static_cast<const std::uint8_t*>(data.data()), data.size()});
    self->buffer_.consume(self->buffer_.size());
    if (d.message && self->onMessage_) {
      self->onMessage_(*d.message);
    }
    self->Read();
  });
}

void LoadConnection::Send(const protocol::ClientMessage& message) {
  Send(std::make_shared<const protocol::Bytes>(protocol::Encode(message)));
}

void LoadConnection::Send(std::shared_ptr<const protocol::Bytes> bytes) {
  queue_.push_back(std::move(bytes));
  if (!writing_) {
    Write();
  }
}

void LoadConnection::Write() {
  writing_ = true;
  ws_.async_write(net::buffer(*queue_.front()),
                  [self = shared_from_this()](beast::error_code ec, std::size_t) {
                    self->writing_ = false;
                    self->queue_.pop_front();
                    if (!ec && !self->queue_.empty()) {
                      self->Write();
                    }
                  });
}

void LoadConnection::Cut() {
  net::post(ws_.get_executor(), [self = shared_from_this()] {
    self->closed_ = nullptr;
    beast::error_code ignored;
    beast::get_lowest_layer(self->ws_).socket().close(ignored);
  });
}
