#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <memory>
#include <string>

#include "engine/net/Transport.h"

namespace engine {

// One WebSocket connection to the service, living on the transport's I/O
// thread (every member runs there): resolve, connect, upgrade, then read
// frames and write the queued ones until either side closes. It reports
// Closed exactly once, with the cause, and nothing after.
class WebSocketConnection : public std::enable_shared_from_this<WebSocketConnection> {
 public:
  WebSocketConnection(boost::asio::io_context& io, RoomUrl url,
                      std::shared_ptr<Transport::Sink> sink);

  void Start();
  void Send(protocol::Bytes frame);
  // A close handshake when open, else the attempt is given up.
  void Close();
  // Drops the socket without a word to the sink (the transport is going).
  void Abandon();

 private:
  void OnResolved(boost::beast::error_code ec,
                  boost::asio::ip::tcp::resolver::results_type results);
  void OnConnected(boost::beast::error_code ec);
  void OnHandshake(boost::beast::error_code ec);
  void Read();
  void OnRead(boost::beast::error_code ec);
  void WriteNext();
  // The close handshake, once the queued frames have been written.
  void SendClose();
  void Finish(DisconnectCause cause, std::string reason);
  std::string Where() const;

  RoomUrl url_;
  std::shared_ptr<Transport::Sink> sink_;
  boost::asio::ip::tcp::resolver resolver_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  boost::asio::steady_timer closeTimer_;
  boost::beast::flat_buffer buffer_;
  std::deque<protocol::Bytes> outbox_;
  bool open_ = false;
  bool writing_ = false;
  bool closing_ = false;
  bool closeSent_ = false;
  bool done_ = false;
};

}  // namespace engine
