#include "TestClient.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace net = boost::asio;

TestClient::TestClient(std::uint16_t port, const std::string& path) : ws_(io_) {
  beast::error_code ec;
  beast::get_lowest_layer(ws_).socket().connect({net::ip::make_address("127.0.0.1"), port}, ec);
  if (!ec) {
    beast::get_lowest_layer(ws_).socket().set_option(net::ip::tcp::no_delay(true), ec);
    ws_.handshake("127.0.0.1:" + std::to_string(port), path, ec);
  }
  open_ = !ec;
  ws_.binary(true);
}

bool TestClient::RunUntil(const bool& done, Ms timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  io_.restart();
  while (!done) {
    const auto left = deadline - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero() ||
        io_.run_one_for(std::chrono::duration_cast<Ms>(left) + Ms(1)) == 0) {
      break;
    }
  }
  return done;
}

void TestClient::SendRaw(const protocol::Bytes& bytes, bool binary) {
  if (!open_) {
    return;
  }
  ws_.binary(binary);
  bool done = false;
  ws_.async_write(net::buffer(bytes), [&done](beast::error_code, std::size_t) { done = true; });
  RunUntil(done, Ms(5000));
  ws_.binary(true);
}

void TestClient::Send(const protocol::ClientMessage& message) {
  SendRaw(protocol::Encode(message));
}

std::optional<protocol::ServerMessage> TestClient::Next(Ms timeout) {
  if (!open_) {
    return std::nullopt;
  }
  if (!reading_) {
    reading_ = true;
    readDone_ = false;
    ws_.async_read(buffer_, [this](beast::error_code ec, std::size_t) {
      readError_ = ec;
      readDone_ = true;
    });
  }
  if (!RunUntil(readDone_, timeout)) {
    return std::nullopt;
  }
  reading_ = false;
  if (readError_) {
    open_ = false;
    return std::nullopt;
  }
  const auto data = buffer_.cdata();
  protocol::Decoded<protocol::ServerMessage> d =
      protocol::DecodeServer({static_cast<const std::uint8_t*>(data.data()), data.size()});
  buffer_.consume(buffer_.size());
  EXPECT_TRUE(d.message) << "the server sent something that does not decode";
  return d.message;
}

std::optional<int> TestClient::WaitClosed(Ms timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (open_) {
    const auto left = std::chrono::duration_cast<Ms>(deadline - std::chrono::steady_clock::now());
    if (left <= Ms(0)) {
      return std::nullopt;
    }
    if (!Next(left) && open_ && reading_) {
      return std::nullopt;
    }
  }
  return readError_ == websocket::error::closed ? static_cast<int>(ws_.reason().code) : 0;
}

std::string TestClient::CloseReason() const {
  const auto& r = ws_.reason().reason;
  return std::string(r.data(), r.size());
}

void TestClient::Cut() {
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).socket().close(ignored);
  open_ = false;
}

void TestClient::Close() {
  bool done = false;
  ws_.async_close(websocket::close_code::normal, [&done](beast::error_code) { done = true; });
  RunUntil(done, Ms(5000));
  open_ = false;
}

void TestClient::Fail(const char* what) {
  ADD_FAILURE() << "expected a message, got " << what;
}
