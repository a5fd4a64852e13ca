#pragma once

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "protocol/ErrorCode.h"
#include "server/Actions.h"
#include "server/SessionHost.h"

namespace server {

struct SessionSettings {
  // The WebSocket's path; any other gets 404.
  std::string path = "/rooms";
  std::chrono::milliseconds handshakeTimeout{10000};
  // A ping goes out this often, each connection at its own phase.
  std::chrono::milliseconds pingInterval{15000};
  // Nothing at all heard for this long (not even a pong): the peer is gone.
  std::chrono::milliseconds keepAliveTimeout{45000};
  // No message for this long: longer than any silence of a running match.
  std::chrono::milliseconds idleTimeout{30 * 60 * 1000};
  // Bytes waiting to be written to a peer that does not read.
  std::size_t maxQueuedBytes = 256 * 1024;
};

// One WebSocket connection: the upgrade, the read loop, an ordered write
// queue, keep-alive pings and timeouts. Everything runs on the connection's
// strand; Send and Close may be called from any thread.
class Session : public std::enable_shared_from_this<Session> {
 public:
  Session(boost::asio::ip::tcp::socket socket, SessionHost& host, ConnId id,
          const SessionSettings& settings);

  void Start();
  void Send(SharedBytes bytes);
  void Close(protocol::CloseCode code, std::string reason);

  ConnId Id() const { return id_; }
  const std::string& Peer() const { return peer_; }

 private:
  using Stream = boost::beast::websocket::stream<boost::beast::tcp_stream>;

  void OnRequest(boost::beast::error_code ec);
  void Refuse(boost::beast::http::status status);
  void OnAccept(boost::beast::error_code ec);
  void Read();
  void OnRead(boost::beast::error_code ec);
  void Enqueue(SharedBytes bytes);
  void Write();
  void OnWrite(boost::beast::error_code ec);
  void DoClose(protocol::CloseCode code, const std::string& reason);
  // Sends the close frame once no write or ping is in flight.
  void TryClose();
  void Tick();
  void Schedule(std::chrono::milliseconds delay);
  void End();

  Stream ws_;
  SessionHost& host_;
  ConnId id_;
  const SessionSettings& settings_;
  std::string peer_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::empty_body>> parser_;
  std::shared_ptr<boost::beast::http::response<boost::beast::http::empty_body>> refusal_;
  boost::asio::steady_timer timer_;
  std::deque<SharedBytes> queue_;
  std::size_t queuedBytes_ = 0;
  bool writing_ = false;
  bool pinging_ = false;
  bool closing_ = false;
  bool opened_ = false;
  bool ended_ = false;
  std::optional<boost::beast::websocket::close_reason> pendingClose_;
  bool closeSent_ = false;
  std::int64_t closingSinceMs_ = 0;
  std::int64_t lastHeardMs_ = 0;
  std::int64_t lastMessageMs_ = 0;
};

}  // namespace server
