// The room client against a server that breaks the rules: whatever it sends,
// the game gets one disconnection event with a reason, or carries on.
#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <functional>
#include <thread>

#include "engine/Log.h"
#include "engine/net/RoomFixture.h"
#include "engine/net/RoomInbox.h"
#include "protocol/Codec.h"

namespace nettest {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using asio::ip::tcp;
using engine::DisconnectCause;
using protocol::Bytes;

using Socket = websocket::stream<tcp::socket>;

// Accepts one connection and plays `script` on it, on a thread of its own.
class FakeService {
 public:
  // Runs after the WebSocket upgrade; `raw` replaces the upgrade altogether.
  using Script = std::function<void(Socket&)>;
  using RawScript = std::function<void(tcp::socket&)>;

  // The two public constructors are told apart by the socket type the lambda accepts. Each leaves
  // the other function empty, and the thread goes by which one is set.
  explicit FakeService(Script script) : FakeService(nullptr, std::move(script)) {}
  explicit FakeService(RawScript raw) : FakeService(std::move(raw), nullptr) {}
  // done_ has to be set before the join, because hold() loops until it sees it. The join has to
  // finish before the members go, because the thread uses io_ and acceptor_.
  ~FakeService() {
    done_ = true;
    beast::error_code ignored;
    acceptor_.close(ignored);
    thread_.join();
  }

  engine::RoomUrl Url() const {
    engine::RoomUrl url;
    url.host = "127.0.0.1";
    // The acceptor was bound to port 0, which lets the system pick a free port, so the real number
    // has to be asked for.
    url.port = acceptor_.local_endpoint().port();
    return url;
  }
  // The script waits on this before it ends the connection.
  std::atomic<bool> done_{false};

 private:
  // The acceptor is already listening when the thread starts, so a client may connect as soon as
  // the constructor returns; the system queues it until accept runs.
  FakeService(RawScript raw, Script script)
      : acceptor_(io_, {asio::ip::make_address("127.0.0.1"), 0}) {
    thread_ = std::thread([this, raw = std::move(raw), script = std::move(script)] {
      beast::error_code ec;
      tcp::socket socket(io_);
      acceptor_.accept(socket, ec);
      if (ec) {
        return;
      }
      auto hold = [this] {
        // Keep the connection until the client has seen what it was sent.
        while (!done_) {
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
      };
      // A raw script gets the bare TCP socket, and nobody answers the client's upgrade request
      // unless the script does.
      if (raw) {
        raw(socket);
        hold();
        return;
      }
      Socket ws(std::move(socket));
      // Does the server's half of the WebSocket handshake. If that fails the script is skipped,
      // but the thread still waits for done_.
      ws.accept(ec);
      if (!ec) {
        script(ws);
      }
      hold();
    });
  }

  // Declared before the acceptor, which is built on it and must be destroyed first.
  asio::io_context io_;
  tcp::acceptor acceptor_;
  std::thread thread_;
};

// Write errors are ignored because the client may cut the connection part way, as it does in the
// flood test.
void SendBinary(Socket& ws, const Bytes& bytes) {
  beast::error_code ignored;
  ws.binary(true);
  ws.write(asio::buffer(bytes), ignored);
}

// The first number is the protocol version: 1 is accepted, while a case below sends 2 and is
// refused. After this message the client reports "connected" and "master".
void Welcome(Socket& ws) {
  SendBinary(ws, protocol::Encode(protocol::ServerMessage{protocol::Welcome{1, 1000}}));
}

class HostileServerTest : public RoomTest {};

TEST_F(HostileServerTest, EveryBreachEndsInOneDisconnectionWithItsCauseAndReason) {
  // Exactly one of script and raw is set in each case. reasonHas is a part of the reason text, not
  // the whole, and welcomed says whether "master" must have been reported before the end.
  struct Case {
    const char* name;
    FakeService::Script script;
    FakeService::RawScript raw;
    DisconnectCause cause;
    const char* reasonHas;
    bool welcomed;
  };
  // 5000 bytes are past the limit of 4096, and the expected reason names the size, not the
  // content.
  const Bytes huge(5000, 0x90);
  const Case cases[] = {
      {"bytes that are not msgpack",
       [](Socket& ws) {
         SendBinary(ws, {0xc1, 0xff, 0x00});
       },
       nullptr, DisconnectCause::ProtocolError, "does not decode", false},
      {"a known kind with a wrong field",
       [](Socket& ws) {
         Welcome(ws);
         SendBinary(ws, {0x92, 0x45, 0xa1, 'x'});  // MasterChanged with a string actor
       },
       nullptr, DisconnectCause::ProtocolError, "does not decode", true},
      {"a message over the size limit", [&](Socket& ws) { SendBinary(ws, huge); }, nullptr,
       DisconnectCause::ProtocolError, "over 4096 bytes", false},
      {"a text message",
       [](Socket& ws) {
         beast::error_code ignored;
         ws.text(true);
         ws.write(asio::buffer(std::string("hello")), ignored);
       },
       nullptr, DisconnectCause::ProtocolError, "text message", false},
      {"another protocol version",
       [](Socket& ws) {
         SendBinary(ws, protocol::Encode(protocol::ServerMessage{protocol::Welcome{2, 0}}));
       },
       nullptr, DisconnectCause::ProtocolError, "version 2", false},
      {"room news before the welcome",
       [](Socket& ws) {
         // The message itself is well formed; the breach is that it comes before the welcome.
         SendBinary(ws, protocol::Encode(protocol::ServerMessage{protocol::MasterChanged{1}}));
       },
       nullptr, DisconnectCause::ProtocolError, "welcome", false},
      {"a dropped connection",
       [](Socket& ws) {
         Welcome(ws);
         // Gives the client time to take in the welcome before the cut. Closing the lowest layer
         // then skips the WebSocket close handshake, which makes this a lost connection and not a
         // close by the server.
         std::this_thread::sleep_for(std::chrono::milliseconds(50));
         beast::error_code ignored;
         beast::get_lowest_layer(ws).close(ignored);
       },
       nullptr, DisconnectCause::ConnectionLost, "the connection dropped", true},
      {"a close with a code",
       [](Socket& ws) {
         Welcome(ws);
         beast::error_code ignored;
         // Codes from 4000 up are left to applications by the WebSocket standard and have no name
         // in Beast's enum, hence the cast.
         websocket::close_reason why(static_cast<websocket::close_code>(4000));
         why.reason = "too many violations";
         ws.close(why, ignored);
       },
       nullptr, DisconnectCause::ServerClosed, "4000 too many violations", true},
      {"no WebSocket upgrade", nullptr,
       [](tcp::socket& s) {
         asio::streambuf request;
         beast::error_code ignored;
         // Reads up to the blank line that ends the request headers, then refuses in plain HTTP.
         // TCP connected but the upgrade did not, so the cause is ConnectFailed.
         asio::read_until(s, request, "\r\n\r\n", ignored);
         asio::write(s,
                     asio::buffer(std::string("HTTP/1.1 404 Not Found\r\n"
                                              "Content-Length: 0\r\n\r\n")),
                     ignored);
       },
       DisconnectCause::ConnectFailed, "no room service at", false},
      {"silence on TCP, then a cut", nullptr,
       [](tcp::socket& s) {
         std::this_thread::sleep_for(std::chrono::milliseconds(100));
         beast::error_code ignored;
         s.close(ignored);
       },
       DisconnectCause::ConnectFailed, "no room service at", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the peer, so the peer is destroyed first and the service stays up for as
    // long as the client exists.
    std::unique_ptr<FakeService> service =
        c.raw ? std::make_unique<FakeService>(c.raw) : std::make_unique<FakeService>(c.script);
    Peer peer(engine, service->Url());
    ASSERT_TRUE(peer.client.SetNickName("Ann"));
    ASSERT_TRUE(peer.client.Connect());
    ASSERT_TRUE(TickUntil([&] { return peer.events.Saw("disconnected"); }));
    // Further frames give a second or late event the chance to show up before the counts are
    // checked.
    for (int i = 0; i < 10; ++i) {
      Frame();
    }
    EXPECT_EQ(peer.events.Count("disconnected"), 1);
    EXPECT_EQ(peer.events.events.back(), "disconnected") << "nothing after it";
    EXPECT_EQ(peer.events.Saw("master"), c.welcomed);
    EXPECT_EQ(peer.events.cause, c.cause) << peer.events.reason;
    EXPECT_NE(peer.events.reason.find(c.reasonHas), std::string::npos) << peer.events.reason;
    EXPECT_EQ(peer.client.state(), engine::ConnectionState::Disconnected);
    EXPECT_EQ(peer.client.CurrentRoom(), nullptr);
  }
}

// What a later server may send, or what makes no sense now, is passed on or
// ignored, and the connection stays.
TEST_F(HostileServerTest, UnknownKindsAndUnaskedRoomNewsLeaveTheConnectionUp) {
  // Declared before the service, whose thread writes to it through a reference; the service's
  // destructor joins that thread before the flag goes away.
  std::atomic<bool> sent{false};
  FakeService service([&](Socket& ws) {
    Welcome(ws);
    SendBinary(ws, {0x92, 0x60, 0x01});  // kind 96: not known to this client
    SendBinary(ws, {0x92, 0x01, 0x01});  // a client kind coming from the server
    // Joined although nobody asked, news of a room this client is not in,
    // and a call relayed to it outside a room.
    SendBinary(ws, protocol::Encode(protocol::ServerMessage{
                       protocol::Joined{"RoomX", 1, 1, 2, true, true, {}}}));
    SendBinary(ws, protocol::Encode(protocol::ServerMessage{
                       protocol::PlayerLeft{2, protocol::LeaveCause::Left}}));
    SendBinary(ws, protocol::Encode(protocol::ServerMessage{
                       protocol::Relayed{2, 5000, "RPC_ChangeTurnData", {}}}));
    sent = true;
  });
  Peer peer(engine, service.Url());
  ASSERT_TRUE(peer.client.Connect());
  // `sent` tells that the server has written everything, not that the client has handled it, so
  // the two unknown messages are awaited as well. The 3 in the event matches the three bytes of
  // each.
  ASSERT_TRUE(TickUntil([&] { return sent.load() && peer.events.Count("other 3 unknown") == 2; }));
  // Leaves time for the last three messages to arrive; had one of them raised an event, the exact
  // list below would show it.
  for (int i = 0; i < 10; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Frame();
  }
  EXPECT_EQ(peer.events.events, (std::vector<std::string>{"connected", "master", "other 3 unknown",
                                                          "other 3 unknown"}));
  EXPECT_EQ(peer.client.state(), engine::ConnectionState::Connected);
  // The relayed call still told the clock the server's time.
  EXPECT_GE(peer.client.ServerTimestamp(), 5000);
  // Lets the service thread finish and drop the connection, so the checks on a live connection
  // have to come before this.
  service.done_ = true;
}

// Within a room, a server that lies about players gets no say over the game.
TEST_F(HostileServerTest, CallsFromActorsNotInTheRoomAndImpossibleRoomNewsAreDropped) {
  std::atomic<bool> joinedSent{false};
  FakeService service([&](Socket& ws) {
    Welcome(ws);
    beast::flat_buffer buffer;
    beast::error_code ec;
    // Answer the join once it comes (past the player and the time request).
    for (int i = 0; i < 3 && !ec; ++i) {
      ws.read(buffer, ec);
      const auto data = buffer.cdata();
      auto d = protocol::DecodeClient({static_cast<const std::uint8_t*>(data.data()), data.size()});
      // The buffer would otherwise keep this message and put the next one behind it, and the
      // decoder would see both.
      buffer.consume(buffer.size());
      if (d.message && std::holds_alternative<protocol::JoinRandom>(*d.message)) {
        break;
      }
    }
    using protocol::PlayerInfo;
    using protocol::ServerMessage;
    // Actor 2 joins with actor 1 listed twice and a player without a number.
    SendBinary(
        ws, protocol::Encode(ServerMessage{protocol::Joined{
                "Room1",
                2,
                1,
                2,
                true,
                true,
                {PlayerInfo{1, "Ann", {}}, PlayerInfo{1, "Eve", {}}, PlayerInfo{0, "Nil", {}}}}}));
    // Actor 7 is not among the players, so this call must not reach the game.
    SendBinary(ws,
               protocol::Encode(ServerMessage{protocol::Relayed{7, 1, "RPC_ChangeTurnData", {}}}));
    // Nobody in the room has number 9, so actor 1 has to stay master.
    SendBinary(ws, protocol::Encode(ServerMessage{protocol::MasterChanged{9}}));
    // Number 2 is the local player's own; the news must neither add a third player nor rename Bob
    // to "Me".
    SendBinary(ws,
               protocol::Encode(ServerMessage{protocol::PlayerEntered{PlayerInfo{2, "Me", {}}}}));
    // The one call from a real player. Messages arrive in order, so once it is seen the bad ones
    // before it have been dealt with.
    SendBinary(ws,
               protocol::Encode(ServerMessage{protocol::Relayed{1, 2, "RPC_ChangeTurnData", {}}}));
    joinedSent = true;
  });
  Peer peer(engine, service.Url());
  ASSERT_TRUE(peer.client.SetNickName("Bob"));
  ASSERT_TRUE(peer.client.Connect());
  ASSERT_TRUE(TickUntil([&] { return peer.events.Saw("master"); }));
  ASSERT_TRUE(peer.client.JoinRandomRoom());
  ASSERT_TRUE(
      TickUntil([&] { return joinedSent.load() && peer.events.Saw("call RPC_ChangeTurnData"); }));
  for (int i = 0; i < 10; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Frame();
  }
  EXPECT_EQ(peer.events.events,
            (std::vector<std::string>{"connected", "master", "joined", "call RPC_ChangeTurnData"}));
  ASSERT_EQ(peer.events.calls.size(), 1u);
  EXPECT_EQ(peer.events.calls[0].sender, 1u);
  // Of the three listed players, the second with number 1 and the one with number 0 are dropped,
  // which leaves Ann. The client adds itself as actor 2 under the nickname it had set.
  ASSERT_EQ(peer.client.Players().size(), 2u);
  EXPECT_EQ(peer.client.Players()[0].nick, "Ann");
  EXPECT_EQ(peer.client.Players()[1].nick, "Bob")
      << "the local player, though the server left it out";
  EXPECT_TRUE(peer.client.Players()[1].isLocal);
  EXPECT_EQ(peer.client.MasterClient()->nick, "Ann");
  service.done_ = true;
}

// A main thread that stops pumping does not let the queue grow without end.
TEST_F(HostileServerTest, AFloodWhileNobodyPumpsEndsTheConnectionRatherThanEatMemory) {
  // Holds the flood back until the welcome has been handled and the log capture is in place.
  std::atomic<bool> go{false};
  FakeService service([&](Socket& ws) {
    Welcome(ws);
    while (!go) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Goes 100 messages past the limit, so the queue must overflow while nobody empties it.
    for (std::size_t i = 0; i < engine::RoomInbox::kMaxWaiting + 100; ++i) {
      SendBinary(ws, {0x91, 0x60});
    }
  });
  Peer peer(engine, service.Url());
  ASSERT_TRUE(peer.client.Connect());
  ASSERT_TRUE(TickUntil([&] { return peer.events.Saw("master"); }));
  engine::LogCapture log;
  go = true;
  // TickUntil would pump the client and empty the queue, so this waits on the log instead, for at
  // most 20 seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const std::string cut = "room client: nobody takes the events; the connection is given up";
  while (!log.Contains(cut) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(log.Contains(cut));
  // The first pump since the flood: this single frame has to deliver the disconnection.
  Frame();
  EXPECT_EQ(peer.events.Count("disconnected"), 1);
  EXPECT_EQ(peer.events.cause, DisconnectCause::Overloaded);
  EXPECT_LE(peer.events.Count("other 2 unknown"), static_cast<int>(engine::RoomInbox::kMaxWaiting))
      << "what came past the limit is dropped";
  service.done_ = true;
}

}  // namespace
}  // namespace nettest
