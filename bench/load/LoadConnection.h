#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "protocol/Codec.h"

// One client connection of the load generator: connect, an ordered write
// queue and a read loop that hands each decoded message on. Runs on the
// executor it is given (the match's strand).
class LoadConnection : public std::enable_shared_from_this<LoadConnection> {
 public:
  using Executor = boost::asio::any_io_executor;
  using OnMessage = std::function<void(const protocol::ServerMessage&)>;
  using OnEvent = std::function<void(bool ok)>;

  explicit LoadConnection(Executor executor);

  void Connect(const boost::asio::ip::tcp::endpoint& at, const std::string& host,
               const std::string& path, OnEvent done);
  // Starts reading; `closed` runs once when the connection ends.
  void Listen(OnMessage onMessage, OnEvent closed);
  void Send(std::shared_ptr<const protocol::Bytes> bytes);
  void Send(const protocol::ClientMessage& message);
  // Leaves: drops the TCP connection.
  void Cut();

 private:
  void Read();
  void Write();

  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::beast::flat_buffer buffer_;
  std::deque<std::shared_ptr<const protocol::Bytes>> queue_;
  OnMessage onMessage_;
  OnEvent closed_;
  std::string host_;
  std::string path_;
  bool writing_ = false;
};
