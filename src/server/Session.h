#pragma once

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "protocol/ErrorCode.h"
#include "server/Actions.h"
#include "server/FrameReader.h"
#include "server/SessionHost.h"

namespace server {

class EventLoop;

struct SessionSettings {
  // The WebSocket's path; any other gets 404.
  std::string path = "/rooms";
  // For the upgrade, and for the peer's answer to a close.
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

// One WebSocket connection, from the upgrade to the close, on one event loop
// thread for its whole life. Beast answers the upgrade; after it the session
// frames the socket itself, so that all it has to say in one loop turn goes
// out in one write and an idle connection holds no buffer. An open session
// may move to another loop (Unbind there, Rebind here), so that a room's
// players share one.
class Session : public std::enable_shared_from_this<Session>, private FrameReader::Sink {
 public:
  Session(boost::asio::ip::tcp::socket socket, EventLoop& loop, ConnId id);

  // The calls below run on the session's loop thread.
  void Start();
  // One binary message, written at the end of the loop turn.
  void Deliver(std::span<const std::uint8_t> bytes);
  void Close(protocol::CloseCode code, std::string_view reason);
  // The keep-alive visit: the timeouts, then a ping.
  void KeepAlive(std::int64_t nowMs);
  // Drops the connection without a closing handshake.
  void Cut();
  // Writes what the turn queued.
  void Flush();
  // Messages in the loop's window `window` and the one before, to find the
  // noisiest.
  std::uint32_t RecentMessages(std::uint32_t window) const;
  // Once the read under way is handled, stops reading and asks the host to
  // move the session to loop `to`.
  void MoveAfterRead(std::size_t to) { moveTo_ = to; }
  // Reads on after a move that did not happen.
  void ResumeReading();
  // Open, with no read waiting, nothing being written and no close begun:
  // free to move.
  bool Movable() const;
  // Leaves the current loop: the socket is taken out of it with what the
  // peer sent since still unread in it. Only when Movable, after a Flush;
  // false when the socket is broken, and the session stays.
  bool Unbind();
  // Joins `loop`, on its thread, and reads on.
  void Rebind(EventLoop& loop);

  ConnId Id() const { return id_; }
  const std::string& Peer() const { return peer_; }
  bool Closing() const { return closing_; }

 private:
  using Stream = boost::beast::websocket::stream<boost::beast::tcp_stream>;

  void OnRequest(boost::beast::error_code ec);
  void Refuse(boost::beast::http::status status);
  void OnAccept(boost::beast::error_code ec);
  // Reads when the socket may hold data, else waits for it to; now and then
  // a read that also measures how long its data waited.
  void Read();
  void OnRead(boost::system::error_code ec, std::size_t n);
  void OnReadable(boost::system::error_code ec);
  // One read into `buffer`, handing the loop the kernel's stamp of when the
  // newest of it arrived; would_block when there is nothing.
  std::size_t ReceiveStamped(std::span<std::uint8_t> buffer, boost::system::error_code& ec);
  // What a read brought: its frames, then the next read or the move asked for.
  void Handle(std::span<std::uint8_t> bytes);
  void OnFrame(const FrameReader::Event& event) override;
  void Dirty();
  void Write();
  void OnWritten(boost::system::error_code ec);
  // Once both close frames have passed: half-close and wait for the peer's end.
  void FinishIfClosed();
  void End();

  EventLoop* loop_;
  SessionHost& host_;
  ConnId id_;
  std::string peer_;
  // Only until the upgrade is done.
  std::unique_ptr<Stream> handshake_;
  boost::beast::flat_buffer requestBuffer_;
  std::unique_ptr<boost::beast::http::request_parser<boost::beast::http::empty_body>> parser_;
  std::shared_ptr<boost::beast::http::response<boost::beast::http::empty_body>> refusal_;
  boost::asio::ip::tcp::socket socket_;
  // Between Unbind and Rebind: the socket outside any loop.
  boost::asio::ip::tcp::socket::native_handle_type released_ = -1;
  boost::asio::ip::tcp releasedProtocol_ = boost::asio::ip::tcp::v4();
  FrameReader reader_;
  // Where the next read lands: small, so that an idle connection holds
  // little; what does not fit is read on into the loop's buffer.
  std::array<std::uint8_t, 128> first_{};
  // Frames of this turn, and those being written.
  std::vector<std::uint8_t> out_;
  std::vector<std::uint8_t> writing_;
  std::int64_t lastHeardMs_ = 0;
  std::int64_t lastMessageMs_ = 0;
  std::uint32_t window_ = 0;
  std::uint32_t recentMessages_ = 0;
  std::uint32_t previousMessages_ = 0;
  static constexpr std::size_t kStay = static_cast<std::size_t>(-1);
  std::size_t moveTo_ = kStay;
  bool reading_ = false;
  bool opened_ = false;
  bool dirty_ = false;
  bool inFlight_ = false;
  bool closing_ = false;
  bool closeQueued_ = false;
  bool closeWritten_ = false;
  bool peerClosed_ = false;
  // The close began with the peer's own close frame: its player left.
  bool leaving_ = false;
  bool halfClosed_ = false;
  bool ended_ = false;
};

}  // namespace server
