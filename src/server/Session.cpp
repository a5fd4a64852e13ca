#include "server/Session.h"

#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/write.hpp>
#include <cerrno>
#include <cstring>
#include <utility>

#include "protocol/Limits.h"
#include "server/EventLoop.h"
#include "server/FrameWriter.h"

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

// What one connection may read in one loop turn: about thirty calls.
constexpr std::size_t kReadPerTurn = 4096;

// Buffers that grew for a burst are given back; everyday ones are kept.
void Recycle(std::vector<std::uint8_t>& v) {
  if (v.capacity() > 16 * 1024) {
    std::vector<std::uint8_t>().swap(v);
  } else {
    v.clear();
  }
}

}  // namespace

Session::Session(net::ip::tcp::socket socket, EventLoop& loop, ConnId id)
    : loop_(&loop),
      host_(loop.Host()),
      id_(id),
      peer_(AddressOf(socket)),
      handshake_(std::make_unique<Stream>(std::move(socket))),
      socket_(loop.Io()),
      reader_(protocol::Limits::kMaxFrameBytes) {}

void Session::Start() {
  parser_ = std::make_unique<http::request_parser<http::empty_body>>();
  parser_->header_limit(4096);
  beast::get_lowest_layer(*handshake_).expires_after(loop_->Settings().handshakeTimeout);
  http::async_read(
      handshake_->next_layer(), requestBuffer_, *parser_,
      [self = shared_from_this()](beast::error_code ec, std::size_t) { self->OnRequest(ec); });
}

void Session::OnRequest(beast::error_code ec) {
  if (ec) {
    return End();
  }
  const auto& request = parser_->get();
  if (!websocket::is_upgrade(request)) {
    return Refuse(http::status::upgrade_required);
  }
  if (!PathMatches({request.target().data(), request.target().size()}, loop_->Settings().path)) {
    return Refuse(http::status::not_found);
  }
  if (loop_->Level() == LoadShedder::Level::CloseNoisiest) {
    host_.Log("connection refused from " + peer_ + ": server overloaded");
    return Refuse(http::status::service_unavailable);
  }
  if (!host_.HasRoomForOneMore()) {
    host_.Log("connection refused from " + peer_ + ": server full");
    return Refuse(http::status::service_unavailable);
  }
  websocket::stream_base::timeout timeouts{};
  timeouts.handshake_timeout = loop_->Settings().handshakeTimeout;
  timeouts.idle_timeout = websocket::stream_base::none();
  timeouts.keep_alive_pings = false;
  handshake_->set_option(timeouts);
  handshake_->set_option(websocket::stream_base::decorator(
      [](websocket::response_type& res) { res.set(http::field::server, "cornerchess-rooms"); }));
  handshake_->async_accept(parser_->release(),
                           [self = shared_from_this()](beast::error_code e) { self->OnAccept(e); });
}

void Session::Refuse(http::status status) {
  refusal_ = std::make_shared<http::response<http::empty_body>>(status, 11);
  refusal_->set(http::field::server, "cornerchess-rooms");
  refusal_->keep_alive(false);
  refusal_->prepare_payload();
  http::async_write(handshake_->next_layer(), *refusal_,
                    [self = shared_from_this()](beast::error_code, std::size_t) {
                      beast::error_code ignored;
                      beast::get_lowest_layer(*self->handshake_)
                          .socket()
                          .shutdown(net::ip::tcp::socket::shutdown_send, ignored);
                      self->End();
                    });
}

void Session::OnAccept(beast::error_code ec) {
  if (ec) {
    return End();
  }
  // From here on the socket is ours: Beast's stream, its timer and its
  // buffers go, and what the peer sent after its request is read as frames.
  socket_ = beast::get_lowest_layer(*handshake_).release_socket();
  handshake_.reset();
  parser_.reset();
  socket_.non_blocking(true, ec);
  if (ec) {
    return End();
  }
  // Received data carries the kernel's time stamp: how long it waited is how
  // late the loop runs.
  const int on = 1;
  ::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
  opened_ = true;
  lastHeardMs_ = lastMessageMs_ = host_.NowMs();
  loop_->Opened(shared_from_this());
  host_.Opened(id_, peer_);
  if (requestBuffer_.size() > 0) {
    const auto early = requestBuffer_.data();
    std::vector<std::uint8_t> bytes(static_cast<const std::uint8_t*>(early.data()),
                                    static_cast<const std::uint8_t*>(early.data()) + early.size());
    reader_.Feed(bytes, *this);
  }
  requestBuffer_ = beast::flat_buffer();
  if (!ended_) {
    Read();
  }
}

void Session::Read() {
  reading_ = true;
  if (!closing_ && loop_->TakeAgeSample()) {
    // This read also measures how long its data waited in the kernel: it
    // reads by itself, with the kernel's time stamp, after a wait that costs
    // a system call to arm.
    socket_.async_wait(net::socket_base::wait_read,
                       [self = shared_from_this()](boost::system::error_code ec) {
                         self->reading_ = false;
                         self->OnReadable(ec);
                       });
    return;
  }
  // Asio reads at once when the socket may hold data and otherwise waits for
  // the next edge, with no system call to re-arm the wait.
  socket_.async_read_some(net::buffer(first_),
                          [self = shared_from_this()](boost::system::error_code ec, std::size_t n) {
                            self->reading_ = false;
                            self->OnRead(ec, n);
                          });
}

void Session::ResumeReading() {
  if (!ended_ && !reading_) {
    Read();
  }
}

void Session::OnRead(boost::system::error_code ec, std::size_t n) {
  if (ended_) {
    return;
  }
  if (ec) {
    return End();  // the peer's end, after its close or without one
  }
  const std::span<std::uint8_t> buffer = loop_->Scratch();
  std::copy_n(first_.begin(), n, buffer.begin());
  std::size_t got = n;
  // A full first read: one more, bounded, so that a peer with much waiting
  // takes its turn with the others; the next read comes round at once.
  if (n == first_.size()) {
    const std::size_t more =
        socket_.read_some(net::buffer(buffer.data() + got, kReadPerTurn - got), ec);
    if (!ec) {
      got += more;
    }
  }
  Handle(buffer.first(got));
}

void Session::OnReadable(boost::system::error_code ec) {
  if (ended_) {
    return;
  }
  const std::span<std::uint8_t> buffer = loop_->Scratch().first(kReadPerTurn);
  std::size_t got = 0;
  if (!ec) {
    got = ReceiveStamped(buffer, ec);
  }
  if (ec == net::error::would_block || ec == net::error::try_again) {
    return Read();
  }
  if (ec) {
    return End();
  }
  Handle(buffer.first(got));
}

std::size_t Session::ReceiveStamped(std::span<std::uint8_t> buffer, boost::system::error_code& ec) {
  iovec iov{buffer.data(), buffer.size()};
  alignas(cmsghdr) std::array<std::uint8_t, CMSG_SPACE(sizeof(timespec))> control{};
  msghdr message{};
  message.msg_iov = &iov;
  message.msg_iovlen = 1;
  message.msg_control = control.data();
  message.msg_controllen = control.size();
  ssize_t n = 0;
  do {
    n = ::recvmsg(socket_.native_handle(), &message, MSG_DONTWAIT);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    ec = boost::system::error_code(errno, boost::system::system_category());
    return 0;
  }
  if (n == 0) {
    ec = net::error::eof;
    return 0;
  }
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
      timespec stamp{};
      std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
      loop_->NoteReceived(static_cast<std::int64_t>(stamp.tv_sec) * 1000000000 + stamp.tv_nsec);
    }
  }
  return static_cast<std::size_t>(n);
}

void Session::Handle(std::span<std::uint8_t> bytes) {
  if (!halfClosed_) {
    reader_.Feed(bytes, *this);
  }
  if (ended_) {
    return;
  }
  if (moveTo_ != kStay) {
    // Nothing is being read now, so the socket can leave this loop with
    // whatever the peer sent next still in it.
    const std::size_t from = loop_->Index();
    const std::size_t to = std::exchange(moveTo_, kStay);
    net::post(loop_->Io(),
              [self = shared_from_this(), from, to] { self->host_.Move(self->id_, from, to); });
    return;
  }
  Read();
}

void Session::OnFrame(const FrameReader::Event& event) {
  const std::int64_t now = host_.NowMs();
  lastHeardMs_ = now;
  switch (event.kind) {
    case FrameReader::Kind::Message:
      lastMessageMs_ = now;
      if (const std::uint32_t w = loop_->Window(); w != window_) {
        previousMessages_ = w == window_ + 1 ? recentMessages_ : 0;
        recentMessages_ = 0;
        window_ = w;
      }
      ++recentMessages_;
      if (!closing_) {
        host_.Received(id_, event.payload, event.binary);
      }
      break;
    case FrameReader::Kind::Ping:
      if (!closing_) {
        FrameWriter::Pong(out_, event.payload);
        Dirty();
      }
      break;
    case FrameReader::Kind::Pong:
      break;
    case FrameReader::Kind::Close:
      peerClosed_ = true;
      if (!closing_) {
        leaving_ = true;
        // The peer's own close: answered with its code.
        Close(static_cast<protocol::CloseCode>(event.code == 1005 ? 1000 : event.code), "");
      }
      FinishIfClosed();
      break;
    case FrameReader::Kind::Fail:
      if (event.code == 1009) {
        host_.Oversized(id_);
      } else {
        host_.Log("connection " + std::to_string(id_) + " from " + peer_ + ": " +
                  std::string(event.text));
      }
      Close(static_cast<protocol::CloseCode>(event.code), event.text);
      if (event.code == 1002) {
        peerClosed_ = true;  // nothing it sends can be read any more
        FinishIfClosed();
      }
      break;
  }
}

void Session::Deliver(std::span<const std::uint8_t> bytes) {
  if (!opened_ || closing_ || ended_) {
    return;
  }
  if (out_.size() + writing_.size() + bytes.size() > loop_->Settings().maxQueuedBytes) {
    host_.Log("connection " + std::to_string(id_) + " from " + peer_ + " reads too slowly");
    Recycle(out_);
    return Close(protocol::CloseCode::TooSlow, "too slow");
  }
  FrameWriter::Binary(out_, bytes);
  Dirty();
}

void Session::Close(protocol::CloseCode code, std::string_view reason) {
  if (!opened_ || closing_ || ended_) {
    return;
  }
  closing_ = true;
  closeQueued_ = true;
  FrameWriter::Close(out_, static_cast<std::uint16_t>(code), reason);
  loop_->StartedClosing(id_, leaving_);
  Dirty();
}

void Session::KeepAlive(std::int64_t nowMs) {
  if (closing_ || ended_) {
    return;
  }
  const SessionSettings& s = loop_->Settings();
  if (nowMs - lastHeardMs_ >= s.keepAliveTimeout.count()) {
    host_.Log("connection " + std::to_string(id_) + " from " + peer_ + ": keep-alive timeout");
    Close(protocol::CloseCode::KeepAliveTimeout, "keep-alive timeout");
  } else if (nowMs - lastMessageMs_ >= s.idleTimeout.count()) {
    host_.Log("connection " + std::to_string(id_) + " from " + peer_ + ": idle timeout");
    Close(protocol::CloseCode::IdleTimeout, "idle");
  } else {
    FrameWriter::Ping(out_);
    Dirty();
  }
}

void Session::Cut() {
  if (!ended_) {
    End();
  }
}

std::uint32_t Session::RecentMessages(std::uint32_t window) const {
  if (window == window_) {
    return recentMessages_ + previousMessages_;
  }
  return window == window_ + 1 ? recentMessages_ : 0;
}

bool Session::Movable() const {
  return opened_ && !reading_ && !closing_ && !ended_ && !inFlight_ && !halfClosed_ &&
         socket_.is_open();
}

bool Session::Unbind() {
  boost::system::error_code ec;
  releasedProtocol_ = socket_.local_endpoint(ec).protocol();
  if (ec) {
    return false;
  }
  released_ = socket_.release(ec);
  return true;
}

void Session::Rebind(EventLoop& loop) {
  loop_ = &loop;
  socket_ = net::ip::tcp::socket(loop.Io());
  boost::system::error_code ec;
  socket_.assign(releasedProtocol_, released_, ec);
  if (ec) {
    ::close(released_);
  }
  released_ = -1;
  dirty_ = false;
  window_ = loop.Window();
  recentMessages_ = previousMessages_ = 0;
  loop.Opened(shared_from_this());
  if (ec) {
    return End();
  }
  if (!out_.empty()) {
    Dirty();
  }
  Read();
}

void Session::Dirty() {
  if (!dirty_ && !ended_) {
    dirty_ = true;
    loop_->MarkDirty(shared_from_this());
  }
}

void Session::Flush() {
  dirty_ = false;
  if (!inFlight_ && !out_.empty() && !ended_) {
    Write();
  }
}

void Session::Write() {
  std::swap(out_, writing_);
  if (closeQueued_) {
    closeWritten_ = true;  // nothing follows a close frame
  }
  // Most turns' frames fit the socket's buffer at once; only the rest waits.
  boost::system::error_code ec;
  const std::size_t n = socket_.write_some(net::buffer(writing_), ec);
  if (ec && ec != net::error::would_block && ec != net::error::try_again) {
    Recycle(writing_);
    Recycle(out_);
    return;  // the read side sees the broken connection and ends the session
  }
  if (!ec && n == writing_.size()) {
    Recycle(writing_);
    return FinishIfClosed();
  }
  inFlight_ = true;
  const std::size_t done = ec ? 0 : n;
  net::async_write(socket_, net::buffer(writing_.data() + done, writing_.size() - done),
                   [self = shared_from_this()](boost::system::error_code e, std::size_t) {
                     self->OnWritten(e);
                   });
}

void Session::OnWritten(boost::system::error_code ec) {
  inFlight_ = false;
  Recycle(writing_);
  if (ec || ended_) {
    Recycle(out_);
    return;
  }
  if (!out_.empty()) {
    return Write();
  }
  FinishIfClosed();
}

void Session::FinishIfClosed() {
  if (!closeWritten_ || !peerClosed_ || inFlight_ || halfClosed_ || ended_) {
    return;
  }
  // The peer sees the end of the stream and closes its side; its end (or
  // the closing deadline) ends the session.
  halfClosed_ = true;
  boost::system::error_code ignored;
  socket_.shutdown(net::ip::tcp::socket::shutdown_send, ignored);
}

void Session::End() {
  if (ended_) {
    return;
  }
  ended_ = true;
  boost::system::error_code ignored;
  if (handshake_) {
    beast::get_lowest_layer(*handshake_).socket().close(ignored);
  }
  socket_.close(ignored);
  Recycle(out_);
  if (opened_) {
    loop_->Ended(id_);
    host_.Closed(id_);
  }
}

}  // namespace server
