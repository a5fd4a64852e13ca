#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <optional>
#include <string>

#include "protocol/Codec.h"

// A room-service client for tests: one WebSocket over loopback, written on
// the protocol layer alone, with every wait bounded.
class TestClient {
 public:
  using Ms = std::chrono::milliseconds;

  explicit TestClient(std::uint16_t port, const std::string& path = "/rooms");

  bool Open() const { return open_; }
  void Send(const protocol::ClientMessage& message);
  void SendRaw(const protocol::Bytes& bytes, bool binary = true);
  // The next message, or none when the connection closed or nothing came in time.
  std::optional<protocol::ServerMessage> Next(Ms timeout = Ms(5000));
  // The next message as a T; a test failure and a default T otherwise.
  template <class T>
  T Expect(Ms timeout = Ms(5000)) {
    std::optional<protocol::ServerMessage> m = Next(timeout);
    if (!m || !std::holds_alternative<T>(*m)) {
      Fail(m ? "another message" : "nothing");
      return T{};
    }
    return std::get<T>(*m);
  }
  // Reads past any messages until the server closes; its close code, 0 when
  // the connection was cut without one, none when it stayed open.
  std::optional<int> WaitClosed(Ms timeout = Ms(5000));
  std::string CloseReason() const;
  // Drops the TCP connection without a closing handshake.
  void Cut();
  // Starts the closing handshake, as a player who leaves does.
  void Close();

 private:
  void Fail(const char* what);
  bool RunUntil(const bool& done, Ms timeout);

  boost::asio::io_context io_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  bool open_ = false;
  bool reading_ = false;
  bool readDone_ = false;
  boost::beast::error_code readError_;
};
