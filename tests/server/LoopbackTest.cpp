// The real server over real loopback sockets.
#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "TestClient.h"
#include "protocol/MoveListBytes.h"
#include "protocol/ServerTime.h"
#include "server/Server.h"
#include "support/MoveCallArgs.h"

namespace {

using namespace protocol;
using Ms = std::chrono::milliseconds;

std::int64_t SteadyMs() {
  return std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A server on a free port, served by its own threads for the test's length.
class LiveServer {
 public:
  explicit LiveServer(server::ServerSettings settings = Defaults())
      : server_(Port0(std::move(settings)), SteadyMs, [this](std::string_view line) {
          std::lock_guard lock(logMutex_);
          log_.emplace_back(line);
        }) {
    std::string error;
    const std::optional<std::string> bound = server_.Bind(error);
    EXPECT_TRUE(bound) << error;
    port_ = static_cast<std::uint16_t>(std::stoi(bound->substr(bound->rfind(':') + 1)));
    thread_ = std::thread([this] { server_.Run(); });
  }
  ~LiveServer() { Stop(); }

  static server::ServerSettings Defaults() {
    server::ServerSettings s;
    // Short enough for the test of a silent connection; the pings stay rare
    // so that a client that is busy sending is not cut off for unanswered ones.
    s.session.handshakeTimeout = Ms(500);
    s.session.pingInterval = Ms(1000);
    s.session.keepAliveTimeout = Ms(5000);
    // A drop loses the match; kept seats have tests of their own (KeptSeats).
    s.service.rejoinMs = 0;
    return s;
  }

  std::uint16_t Port() const { return port_; }
  server::Server& Get() { return server_; }
  // Stops the server and waits for its threads.
  void Stop() {
    if (thread_.joinable()) {
      server_.Stop();
      thread_.join();
    }
  }
  std::vector<std::string> Log() {
    std::lock_guard lock(logMutex_);
    return log_;
  }
  // Waits up to five seconds for a log line containing `text`.
  bool Logged(const std::string& text) {
    for (int i = 0; i < 500; ++i) {
      for (const std::string& line : Log()) {
        if (line.find(text) != std::string::npos) {
          return true;
        }
      }
      std::this_thread::sleep_for(Ms(10));
    }
    return false;
  }

 private:
  static server::ServerSettings Port0(server::ServerSettings s) {
    s.port = 0;
    return s;
  }

  std::mutex logMutex_;
  std::vector<std::string> log_;
  server::Server server_;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

std::unique_ptr<TestClient> Player(const LiveServer& server, const std::string& nick, int avatar) {
  auto c = std::make_unique<TestClient>(server.Port());
  EXPECT_TRUE(c->Open());
  c->Expect<Welcome>();
  c->Send(SetPlayer{nick, {{"AX", Value{avatar}}}});
  return c;
}

// `first` makes a room of two and `second` finds it at random.
void Meet(TestClient& first, TestClient& second, const std::string& room) {
  first.Send(CreateRoom{room, 2, true, true});
  first.Expect<Joined>();
  second.Send(JoinRandom{});
  second.Expect<Joined>();
  first.Expect<PlayerEntered>();
}

// One loop that finds itself late at every look, behind once `lateFor` has
// passed, and that closes `closeAfter` later; messages are limited only
// loosely.
server::ServerSettings AlwaysLate(Ms lateFor, Ms closeAfter) {
  server::ServerSettings s = LiveServer::Defaults();
  s.threads = 1;
  s.shed.behindAfter = Ms(0);
  s.shed.lateFor = lateFor;
  s.shed.busyShare = 0;
  s.shed.closeAfter = closeAfter;
  s.shed.recoverAfter = Ms(60000);
  s.service.messagesPerSecond = 1000;
  s.service.burst = 1000;
  return s;
}

// The players of one match shuffle knights out and back: legal moves for ever.
class Shuffle {
 public:
  Value::Array Next() { return MoveCallArgs(position_, moves_.At(ply_++)); }

 private:
  rules::Position position_ = rules::Position::Initial();
  KnightShuffle moves_{position_};
  std::size_t ply_ = 0;
};

// Two players meet as the game does, play a move's worth of calls both ways
// and then part: by leaving, and by a dropped connection.
TEST(Loopback, TwoPlayersMeetExchangeTheFourCallsAndPart) {
  LiveServer server;
  auto ann = Player(server, "Ann", 1);
  auto bob = Player(server, "Bob", 4);

  ann->Send(JoinRandom{});
  EXPECT_EQ(ann->Expect<Error>(), (Error{ErrorCode::NoRoom, 2}));
  ann->Send(CreateRoom{"Room4821.337", 2, true, true});
  EXPECT_EQ(ann->Expect<Joined>().actor, 1u);

  bob->Send(JoinRandom{});
  const Joined joined = bob->Expect<Joined>();
  EXPECT_EQ(joined.actor, 2u);
  EXPECT_EQ(joined.master, 1u);
  EXPECT_EQ(joined.players[0], (PlayerInfo{1, "Ann", {{"AX", 1}}}));
  EXPECT_EQ(ann->Expect<PlayerEntered>().player, (PlayerInfo{2, "Bob", {{"AX", 4}}}));
  ann->Send(SetRoomState{false, false});
  EXPECT_EQ(ann->Expect<RoomState>(), (RoomState{false, false}));
  EXPECT_EQ(bob->Expect<RoomState>(), (RoomState{false, false}));

  // White moves: sounds on both phones, the move to the other, and both
  // hear that black's time runs.
  Shuffle shuffle;
  const Value::Array args = shuffle.Next();
  ann->Send(Call{Target::AllViaServer, "RPC_PlaySounds", {true, false, false, true, false}});
  ann->Send(Call{Target::Others, "RPC_MoveOpponentpiece", args});
  for (TestClient* c : {ann.get(), bob.get()}) {
    EXPECT_EQ(c->Expect<Relayed>().args, (Value::Array{true, false, false, true, false}));
  }
  const Relayed move = bob->Expect<Relayed>();
  EXPECT_EQ(move.method, "RPC_MoveOpponentpiece");
  EXPECT_EQ(move.sender, 1u);
  EXPECT_EQ(move.args, args);
  for (TestClient* c : {ann.get(), bob.get()}) {
    const Clocks clocks = c->Expect<Clocks>();
    EXPECT_EQ(clocks.toMove, 2u);
    EXPECT_EQ(clocks.blackMs, 600000);
    EXPECT_GT(clocks.whiteMs, 590000);
    EXPECT_EQ(clocks.serverTime, move.serverTime);
  }

  // Black starts the next turn on both phones from one time stamp.
  bob->Send(Call{Target::AllViaServer, "RPC_ChangeTurnData", {}});
  const Relayed toAnn = ann->Expect<Relayed>();
  const Relayed toBob = bob->Expect<Relayed>();
  EXPECT_EQ(toAnn, toBob);
  bob->Send(GetTime{77});
  const Time time = bob->Expect<Time>();
  EXPECT_EQ(time.token, 77u);
  EXPECT_GE(ServerTimeSpan(time.serverTime, toBob.serverTime), 0);
  EXPECT_LT(ServerTimeSpan(time.serverTime, toBob.serverTime), 5000);

  // In a match the service alone declares the end: a claim goes nowhere.
  bob->Send(Call{Target::Others, "RPC_InstantGameOver", {"Bob", 4}});
  bob->Send(Call{Target::Others, "RPC_PlaySounds", {true, false, false, false, false}});
  EXPECT_EQ(ann->Expect<Relayed>().method, "RPC_PlaySounds");

  // A closed room is never found at random.
  auto cid = Player(server, "Cid", 2);
  cid->Send(JoinRandom{});
  EXPECT_EQ(cid->Expect<Error>().code, ErrorCode::NoRoom);

  // Leaving loses the match; both hear the verdict.
  bob->Send(LeaveRoom{});
  for (TestClient* c : {ann.get(), bob.get()}) {
    const MatchEnded verdict = c->Expect<MatchEnded>();
    EXPECT_EQ(verdict.winner, 1u);
    EXPECT_EQ(verdict.reason, Verdict::Left);
  }
  EXPECT_TRUE(std::holds_alternative<LeftRoom>(*bob->Next()));
  EXPECT_EQ(ann->Expect<PlayerLeft>(), (PlayerLeft{2, LeaveCause::Left}));

  bob->Send(CreateRoom{"RoomB", 2, true, true});
  bob->Expect<Joined>();
  cid->Send(JoinRandom{});
  EXPECT_EQ(cid->Expect<Joined>().room, "RoomB");
  bob->Expect<PlayerEntered>();
  cid->Cut();
  EXPECT_EQ(bob->Expect<MatchEnded>().reason, Verdict::Left);
  EXPECT_EQ(bob->Expect<PlayerLeft>(), (PlayerLeft{2, LeaveCause::Disconnected}));
}

// Everyone asks for a game at once: the matchmaker pairs them all.
TEST(Loopback, AHundredPlayersSearchingAtOnceMakeFiftyFullClosedRooms) {
  LiveServer server;
  constexpr int kPlayers = 100;
  std::vector<std::unique_ptr<TestClient>> players;
  for (int i = 0; i < kPlayers; ++i) {
    players.push_back(Player(server, "P" + std::to_string(i), i % 6));
  }
  struct Seat {
    std::string room;
    std::uint32_t actor = 0;
    std::uint32_t partner = 0;
    RoomState state;
  };
  std::vector<Seat> seats(kPlayers);
  std::latch start(kPlayers);
  std::vector<std::thread> threads;
  for (int i = 0; i < kPlayers; ++i) {
    threads.emplace_back([&, i] {
      TestClient& c = *players[i];
      start.arrive_and_wait();
      c.Send(JoinOrCreate{CreateRoom{"Room" + std::to_string(i), 2, true, true}});
      const Joined joined = c.Expect<Joined>();
      seats[i].room = joined.room;
      seats[i].actor = joined.actor;
      if (joined.actor == 1) {
        seats[i].partner = c.Expect<PlayerEntered>(Ms(10000)).player.actor;
        c.Send(SetRoomState{false, false});
      } else {
        seats[i].partner = joined.master;
      }
      seats[i].state = c.Expect<RoomState>(Ms(10000));
    });
  }
  for (std::thread& t : threads) {
    t.join();
  }
  std::map<std::string, std::multiset<std::uint32_t>> rooms;
  for (const Seat& s : seats) {
    rooms[s.room].insert(s.actor);
    EXPECT_EQ(s.partner, 3 - s.actor);
    EXPECT_EQ(s.state, (RoomState{false, false}));
  }
  EXPECT_EQ(rooms.size(), 50u);
  for (const auto& [name, actors] : rooms) {
    EXPECT_EQ(actors, (std::multiset<std::uint32_t>{1, 2})) << name;
  }
  EXPECT_EQ(server.Get().RoomCount(), 50u);
  auto late = Player(server, "Late", 0);
  late->Send(JoinRandom{});
  EXPECT_EQ(late->Expect<Error>().code, ErrorCode::NoRoom);
}

// Rooms made across three loops: each room's players end on one loop, and
// the calls both send while they move arrive complete and in order.
TEST(Loopback, ARoomsPlayersComeToOneLoopAndLoseNothingOnTheWay) {
  server::ServerSettings s = LiveServer::Defaults();
  s.threads = 3;
  s.service.messagesPerSecond = 1000;
  s.service.burst = 1000;
  LiveServer server(s);
  constexpr int kRooms = 6;
  constexpr std::uint32_t kCalls = 150;
  std::vector<std::unique_ptr<TestClient>> players;
  for (int r = 0; r < kRooms; ++r) {
    auto first = Player(server, "A" + std::to_string(r), 1);
    auto second = Player(server, "B" + std::to_string(r), 2);
    Meet(*first, *second, "Room" + std::to_string(r));
    players.push_back(std::move(first));
    players.push_back(std::move(second));
  }
  // The numbers' low five bits ride in the five sounds flags.
  auto flags = [](std::uint32_t n) {
    Value::Array a;
    for (int bit = 0; bit < 5; ++bit) {
      a.emplace_back((n >> bit & 1) != 0);
    }
    return a;
  };
  for (std::uint32_t i = 0; i < kCalls; ++i) {
    for (auto& p : players) {
      p->Send(Call{Target::Others, "RPC_PlaySounds", flags(i)});
    }
  }
  for (auto& p : players) {
    std::uint32_t got = 0;
    while (got < kCalls) {
      const std::optional<ServerMessage> m = p->Next();
      ASSERT_TRUE(m) << "after " << got << " calls";
      if (const auto* call = std::get_if<Relayed>(&*m)) {
        ASSERT_EQ(call->args, flags(got)) << "call " << got;
        ++got;
      }
    }
  }
  EXPECT_EQ(server.Get().RoomsAcrossLoops(), 0u);
  EXPECT_EQ(server.Get().RoomCount(), static_cast<std::size_t>(kRooms));
}

// Sends raw bytes over plain TCP and returns the HTTP status line.
std::string RawHttp(std::uint16_t port, const std::string& request) {
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
  boost::asio::write(socket, boost::asio::buffer(request));
  std::string reply(256, '\0');
  boost::system::error_code ec;
  const std::size_t n = socket.read_some(boost::asio::buffer(reply), ec);
  reply.resize(n);
  return reply.substr(0, reply.find("\r\n"));
}

// Hostile clients in their own rooms or none: each is refused or cut off,
// and the match next door never misses a call.
TEST(Loopback, HostileClientsAreRefusedWhileAMatchGoesOn) {
  LiveServer server;
  auto ann = Player(server, "Ann", 1);
  auto bob = Player(server, "Bob", 4);
  ann->Send(CreateRoom{"Room1", 2, true, true});
  ann->Expect<Joined>();
  bob->Send(JoinRandom{});
  bob->Expect<Joined>();
  ann->Expect<PlayerEntered>();
  ann->Send(SetRoomState{false, false});
  ann->Expect<RoomState>();
  bob->Expect<RoomState>();
  int turn = 0;
  Shuffle shuffle;
  auto matchGoesOn = [&] {
    ++turn;
    TestClient& from = turn % 2 ? *ann : *bob;
    TestClient& to = turn % 2 ? *bob : *ann;
    const Value::Array args = shuffle.Next();
    from.Send(Call{Target::Others, "RPC_MoveOpponentpiece", args});
    const Relayed r = to.Expect<Relayed>();
    EXPECT_EQ(r.method, "RPC_MoveOpponentpiece") << "turn " << turn;
    EXPECT_EQ(r.args, args) << "turn " << turn;
    from.Expect<Clocks>();
    to.Expect<Clocks>();
  };
  matchGoesOn();

  {  // A frame over the limit closes the connection with 1009.
    auto x = Player(server, "X", 0);
    x->SendRaw(Bytes(5000, 0x90));
    EXPECT_EQ(x->WaitClosed(), 1009);
  }
  matchGoesOn();
  {  // Garbage, unknown kinds, wrong types, a room it is not in, text: refused, then cut off.
    auto x = Player(server, "X", 0);
    const std::vector<std::pair<Bytes, ErrorCode>> refusals = {
        {{0xde, 0xad, 0xbe, 0xef}, ErrorCode::Malformed},
        {{0x91, 0x30}, ErrorCode::UnknownKind},
        {Encode(ClientMessage{Call{Target::Others, "RPC_PlaySounds", {1, 2, 3, 4, 5}}}),
         ErrorCode::BadArguments},
        {Encode(ClientMessage{Call{Target::Others, "RPC_ChangeTurnData", {}}}),
         ErrorCode::NotInRoom},
        {Encode(ClientMessage{Call{Target::Others, "RPC_Cheat", {}}}), ErrorCode::UnknownMethod},
    };
    for (const auto& [bytes, code] : refusals) {
      x->SendRaw(bytes);
      EXPECT_EQ(x->Expect<Error>().code, code);
    }
    const std::string json = R"({"kind":7})";
    x->SendRaw(Bytes(json.begin(), json.end()), /*binary=*/false);
    EXPECT_EQ(x->Expect<Error>().code, ErrorCode::Malformed);
    for (int i = 0; i < 4; ++i) {
      x->SendRaw({0xc1});
    }
    EXPECT_EQ(x->WaitClosed(), 4000);
    EXPECT_EQ(x->CloseReason(), "too many violations");
  }
  matchGoesOn();
  {  // A text frame that is not UTF-8 breaks the WebSocket rules: 1007.
    auto x = Player(server, "X", 0);
    x->SendRaw(Encode(ClientMessage{GetTime{1}}), /*binary=*/false);
    EXPECT_EQ(x->WaitClosed(), 1007);
  }
  matchGoesOn();
  {  // A flood from a player in its own room.
    auto x = Player(server, "Flood", 0);
    auto y = Player(server, "Mate", 0);
    x->Send(CreateRoom{"FloodRoom", 2, true, true});
    x->Expect<Joined>();
    // 60 at once and 30 a second are allowed; ten refusals close the connection.
    int refused = 0;
    for (int i = 0; i < 1000 && x->Open(); ++i) {
      x->Send(Call{Target::Others, "RPC_ChangeTurnData", {}});
      while (std::optional<ServerMessage> m = x->Next(Ms(1))) {
        refused += std::holds_alternative<Error>(*m);
      }
    }
    EXPECT_EQ(refused, 10);
    EXPECT_EQ(x->WaitClosed(), 4000);
  }
  matchGoesOn();
  {  // Not a WebSocket, the wrong path, and a silent connection.
    EXPECT_EQ(RawHttp(server.Port(), "GET /rooms HTTP/1.1\r\nHost: x\r\n\r\n"),
              "HTTP/1.1 426 Upgrade Required");
    EXPECT_EQ(RawHttp(server.Port(),
                      "GET /admin HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: "
                      "websocket\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: "
                      "dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n"),
              "HTTP/1.1 404 Not Found");
    EXPECT_EQ(RawHttp(server.Port(), "\x16\x03\x01garbage\r\n\r\n"), "");
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket silent(io);
    silent.connect({boost::asio::ip::make_address("127.0.0.1"), server.Port()});
    char byte;
    boost::system::error_code ec;
    silent.read_some(boost::asio::buffer(&byte, 1), ec);  // cut off after the handshake timeout
    EXPECT_TRUE(ec);
  }
  matchGoesOn();
  EXPECT_EQ(server.Get().RoomCount(), 1u);
}

TEST(Loopback, APeerThatStopsAnsweringPingsIsClosed) {
  server::ServerSettings s = LiveServer::Defaults();
  // Margins wide enough for a machine busy with other tests: the live one must
  // never miss a pong deadline through a scheduling stall.
  s.session.pingInterval = Ms(100);
  s.session.keepAliveTimeout = Ms(1500);
  // Time for the deaf one to read its close frame before the server cuts it off.
  s.session.handshakeTimeout = Ms(20000);
  LiveServer server(s);
  auto deaf = Player(server, "Deaf", 0);
  auto alive = Player(server, "Alive", 0);
  // The live one reads (and so answers pings) the whole time; the deaf one never does.
  EXPECT_FALSE(alive->Next(Ms(3000)));
  EXPECT_TRUE(alive->Open());
  EXPECT_EQ(deaf->WaitClosed(), 4001);
}

// A player whose connection is closed for silence leaves its room as the
// close starts: the other player hears it long before the closing handshake
// would have given up on the dead one.
TEST(Loopback, ADeadPlayerLeavesItsRoomWhenItsCloseStarts) {
  server::ServerSettings s = LiveServer::Defaults();
  s.session.pingInterval = Ms(100);
  s.session.keepAliveTimeout = Ms(1500);
  s.session.handshakeTimeout = Ms(30000);
  LiveServer server(s);
  auto alive = Player(server, "Alive", 0);
  auto deaf = Player(server, "Deaf", 0);
  Meet(*alive, *deaf, "Room1");
  // The deaf one reads nothing from here on, so it answers no ping.
  EXPECT_EQ(alive->Expect<MatchEnded>(Ms(15000)).reason, Verdict::Left);
  EXPECT_EQ(alive->Expect<PlayerLeft>(Ms(1000)), (PlayerLeft{2, LeaveCause::Disconnected}));
  EXPECT_EQ(server.Get().RoomCount(), 1u);
}

// A hostile client plays against an honest one, signed in both: each of its
// false moves is refused, not relayed, and ends the match with the verdict on
// both sides; the honest account's win counts where the service keeps it.
TEST(Loopback, AHostileMoverLosesEveryMatchItCheatsIn) {
  LiveServer server;
  auto honest = Player(server, "Ann", 1);
  auto hostile = Player(server, "Mallory", 2);
  honest->Send(SignIn{"", "Ann"});
  const SignedIn ann = honest->Expect<SignedIn>();
  hostile->Send(SignIn{"", "Mallory"});
  hostile->Expect<SignedIn>();

  const KnightShuffle line(rules::Position::Initial());
  // The honest game's call for ply `n` of the line, in the position before it.
  const auto honestCall = [&](std::size_t n) {
    rules::Position p = rules::Position::Initial();
    for (std::size_t i = 0; i < n; ++i) {
      p.Apply(line.At(i));
    }
    return MoveCallArgs(p, line.At(n));
  };
  Value::Array garbage = honestCall(0);
  garbage[2] = Bytes{0x00, 0x01, 0xde, 0xad};
  Value::Array falseDraw = honestCall(0);
  falseDraw[4] = true;
  // After white's first move, black moves white's next piece.
  Value::Array othersPiece = honestCall(2);
  othersPiece[1] = 0;
  const struct {
    const char* what;
    bool hostileIsWhite;
    Value::Array args;
    Verdict why;
  } cases[] = {
      {"a garbage move list", true, garbage, Verdict::Undecodable},
      {"a false draw claim", true, falseDraw, Verdict::FalseClaim},
      {"a move out of turn", false, honestCall(0), Verdict::OutOfTurn},
  };
  int room = 0;
  std::int64_t wins = 0;
  auto play = [&](bool hostileIsWhite, const auto& cheat, Verdict why, const char* what) {
    SCOPED_TRACE(what);
    TestClient& white = hostileIsWhite ? *hostile : *honest;
    TestClient& black = hostileIsWhite ? *honest : *hostile;
    white.Send(CreateRoom{"Room" + std::to_string(++room), 2, true, true});
    white.Expect<Joined>();
    black.Send(JoinRandom{});
    black.Expect<Joined>();
    white.Expect<PlayerEntered>();
    cheat(white, black);
    for (TestClient* c : {&white, &black}) {
      const MatchEnded verdict = c->Expect<MatchEnded>();
      EXPECT_EQ(verdict.winner, hostileIsWhite ? 2u : 1u);
      EXPECT_EQ(verdict.reason, why);
    }
    white.Send(LeaveRoom{});
    white.Expect<LeftRoom>();
    black.Expect<PlayerLeft>();
    black.Expect<MasterChanged>();
    black.Send(LeaveRoom{});
    black.Expect<LeftRoom>();
    ++wins;
    honest->Send(GetRatings{ann.token, 5});
    const Ratings ratings = honest->Expect<Ratings>();
    ASSERT_EQ(ratings.own.size(), 1u);
    EXPECT_EQ(ratings.own[0].wins, wins);
  };
  for (const auto& c : cases) {
    play(
        c.hostileIsWhite,
        [&](TestClient& white, TestClient& black) {
          (c.hostileIsWhite ? white : black)
              .Send(Call{Target::Others, "RPC_MoveOpponentpiece", c.args});
        },
        c.why, c.what);
  }
  // The other side's piece: white (honest) moves, then black moves a white piece.
  play(
      false,
      [&](TestClient& white, TestClient& black) {
        white.Send(Call{Target::Others, "RPC_MoveOpponentpiece", honestCall(0)});
        EXPECT_EQ(black.Expect<Relayed>().method, "RPC_MoveOpponentpiece");
        white.Expect<Clocks>();
        black.Expect<Clocks>();
        black.Send(Call{Target::Others, "RPC_MoveOpponentpiece", othersPiece});
      },
      Verdict::NotOwnPiece, "the other side's piece");
}

TEST(Loopback, AConnectionThatSendsNothingIsClosedAsIdle) {
  server::ServerSettings s = LiveServer::Defaults();
  s.session.pingInterval = Ms(100);
  s.session.idleTimeout = Ms(1500);
  s.session.handshakeTimeout = Ms(20000);
  LiveServer server(s);
  auto quiet = Player(server, "Quiet", 0);
  auto talker = Player(server, "Talker", 0);
  // Both answer pings; only one sends messages, far more often than the idle limit.
  for (int i = 0; i < 25; ++i) {
    talker->Send(GetTime{static_cast<std::uint32_t>(i)});
    EXPECT_EQ(talker->Expect<Time>().token, static_cast<std::uint32_t>(i));
    std::this_thread::sleep_for(Ms(100));
  }
  EXPECT_EQ(quiet->WaitClosed(), 4002);
  EXPECT_EQ(quiet->CloseReason(), "idle");
  EXPECT_TRUE(talker->Open());
}

TEST(Loopback, AFullServerRefusesMoreConnections) {
  server::ServerSettings s = LiveServer::Defaults();
  s.maxConnections = 2;
  LiveServer server(s);
  auto a = Player(server, "A", 0);
  auto b = Player(server, "B", 0);
  TestClient c(server.Port());
  EXPECT_FALSE(c.Open());
  a.reset();
  // Once a place is free the next one gets in.
  for (int i = 0; i < 50 && server.Get().ConnectionCount() > 1; ++i) {
    std::this_thread::sleep_for(Ms(10));
  }
  TestClient d(server.Port());
  EXPECT_TRUE(d.Open());
}

// A loop that stays behind first refuses new matches (Busy, not a
// violation), then closes its noisiest connections with 4004 and refuses new
// ones with 503, while a quiet connection stays. Every tick counts as late
// here, so the shedding does not wait on the machine's load.
TEST(Loopback, ALoopThatStaysBehindRefusesMatchesThenShedsItsNoisiest) {
  LiveServer server(AlwaysLate(Ms(0), Ms(300)));
  TestClient quiet(server.Port());
  ASSERT_TRUE(quiet.Open());
  quiet.Expect<Welcome>();
  TestClient noisy(server.Port());
  ASSERT_TRUE(noisy.Open());
  noisy.Expect<Welcome>();
  ASSERT_TRUE(server.Logged("behind: refusing new matches"));

  noisy.Send(JoinRandom{});
  EXPECT_EQ(noisy.Expect<Error>(), (Error{ErrorCode::Busy, 2}));
  noisy.Send(CreateRoom{"Room1", 2, true, true});
  EXPECT_EQ(noisy.Expect<Error>(), (Error{ErrorCode::Busy, 3}));
  // What takes no new match is still served.
  noisy.Send(GetTime{5});
  EXPECT_EQ(noisy.Expect<Time>().token, 5u);

  for (std::uint32_t i = 0; i < 2000 && noisy.Open(); ++i) {
    noisy.Send(GetTime{i});
    noisy.Next(Ms(5));
  }
  EXPECT_EQ(noisy.WaitClosed(), 4004);
  EXPECT_EQ(noisy.CloseReason(), "overloaded");
  EXPECT_TRUE(server.Logged("closed to shed load"));
  EXPECT_FALSE(quiet.Next(Ms(200)));
  EXPECT_TRUE(quiet.Open());
  EXPECT_EQ(RawHttp(server.Port(),
                    "GET /rooms HTTP/1.1\r\nHost: x\r\nConnection: Upgrade\r\nUpgrade: "
                    "websocket\r\nSec-WebSocket-Version: 13\r\nSec-WebSocket-Key: "
                    "dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n"),
            "HTTP/1.1 503 Service Unavailable");
}

// The room of a shed connection goes with it: its quiet room-mate, whose
// match ends anyway, is told why as well.
TEST(Loopback, AShedConnectionsRoomMateIsClosedAsOverloadedToo) {
  // Behind two seconds after the start: time to meet.
  LiveServer server(AlwaysLate(Ms(2000), Ms(100)));
  auto ann = Player(server, "Ann", 1);
  auto bob = Player(server, "Bob", 4);
  Meet(*ann, *bob, "Room1");
  ASSERT_TRUE(server.Logged("behind: refusing new matches"));
  for (std::uint32_t i = 0; i < 2000 && bob->Open(); ++i) {
    bob->Send(GetTime{i});
    bob->Next(Ms(5));
  }
  EXPECT_EQ(bob->WaitClosed(), 4004);
  EXPECT_EQ(ann->WaitClosed(), 4004);
  EXPECT_EQ(ann->CloseReason(), "overloaded");
}

// At a stop every open connection gets its closed line: the one that answers
// the close, the one in a room, and the one that never reads and is cut off.
TEST(Loopback, EveryConnectionOpenAtTheStopIsLoggedAsClosed) {
  LiveServer server;
  auto ann = Player(server, "Ann", 1);
  auto bob = Player(server, "Bob", 4);
  ann->Send(CreateRoom{"Room1", 2, true, true});
  ann->Expect<Joined>();
  auto deaf = Player(server, "Deaf", 0);
  bob->Send(GetTime{1});
  bob->Expect<Time>();
  std::thread stopper([&server] { server.Stop(); });
  EXPECT_EQ(ann->WaitClosed(), 1001);
  EXPECT_EQ(bob->WaitClosed(), 1001);
  stopper.join();
  const std::vector<std::string> log = server.Log();
  for (int id = 1; id <= 3; ++id) {
    const std::string opened = "connection " + std::to_string(id) + " opened";
    const std::string closed = "connection " + std::to_string(id) + " closed";
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [&](const std::string& l) { return l.starts_with(opened); }),
              1);
    EXPECT_EQ(std::count(log.begin(), log.end(), closed), 1) << closed;
  }
}

// A match of two whose seats are kept `rejoin` after a drop: white (Ann)
// and black (Bob), each with the token of its seat.
struct KeptSeats {
  explicit KeptSeats(Ms rejoin, Ms clock = Ms(600000)) : server(Settings(rejoin, clock)) {
    ann = Player(server, "Ann", 1);
    bob = Player(server, "Bob", 2);
    ann->Send(CreateRoom{"Room1", 2, true, true});
    ann->Expect<Joined>();
    bob->Send(JoinRandom{});
    bob->Expect<Joined>();
    ann->Expect<PlayerEntered>();
    annSeat = ann->Expect<Seat>();
    bobSeat = bob->Expect<Seat>();
  }
  static server::ServerSettings Settings(Ms rejoin, Ms clock) {
    server::ServerSettings s = LiveServer::Defaults();
    s.service.rejoinMs = rejoin.count();
    s.service.match.clock.initialMs = clock.count();
    return s;
  }
  // White moves, or black: the other gets it, both get the clocks.
  Value::Array WhiteMoves() { return Moves(*ann, *bob); }
  Value::Array BlackMoves() { return Moves(*bob, *ann); }
  Value::Array Moves(TestClient& mover, TestClient& other) {
    Value::Array move = line.Next();
    mover.Send(Call{Target::Others, "RPC_MoveOpponentpiece", move});
    EXPECT_EQ(other.Expect<Relayed>().args, move);
    mover.Expect<Clocks>();
    other.Expect<Clocks>();
    return move;
  }
  // A new connection of black's presents `token`.
  std::unique_ptr<TestClient> Rejoining(const std::string& token) {
    auto c = std::make_unique<TestClient>(server.Port());
    EXPECT_TRUE(c->Open());
    c->Expect<Welcome>();
    c->Send(Rejoin{token});
    return c;
  }

  LiveServer server;
  std::unique_ptr<TestClient> ann, bob;
  Seat annSeat, bobSeat;
  Shuffle line;
};

TEST(Loopback, ADroppedPlayerTakesItsSeatBackAndTheMatchGoesOn) {
  KeptSeats match(Ms(60000));
  EXPECT_EQ(match.bobSeat.seconds, 60u);
  EXPECT_NE(match.annSeat.token, match.bobSeat.token);
  const Value::Array first = match.WhiteMoves();
  match.bob->Cut();
  EXPECT_EQ(match.ann->Expect<Away>(), (Away{2, 60}));

  auto back = match.Rejoining(match.bobSeat.token);
  const Rejoined rejoined = back->Expect<Rejoined>();
  EXPECT_EQ(rejoined.room, "Room1");
  EXPECT_EQ(rejoined.actor, 2u);
  EXPECT_EQ(rejoined.moves, (Value::Array{Value{first}}));
  const Clocks clocks = back->Expect<Clocks>();
  EXPECT_EQ(clocks.toMove, 2u);
  EXPECT_EQ(clocks.blackMs, 600000);
  EXPECT_EQ(match.ann->Expect<Back>(), (Back{2}));

  // Black's move from its new connection is judged and relayed to white.
  const Value::Array reply = match.line.Next();
  back->Send(Call{Target::Others, "RPC_MoveOpponentpiece", reply});
  EXPECT_EQ(match.ann->Expect<Relayed>().args, reply);
  EXPECT_EQ(match.ann->Expect<Clocks>().toMove, 1u);
  EXPECT_EQ(back->Expect<Clocks>().toMove, 1u);

  // The same token serves a second drop too; the seat's tokens are never logged.
  back->Cut();
  EXPECT_EQ(match.ann->Expect<Away>().actor, 2u);
  auto again = match.Rejoining(match.bobSeat.token);
  EXPECT_EQ(again->Expect<Rejoined>().moves.size(), 2u);
  EXPECT_TRUE(match.server.Logged("took back the seat of actor 2"));
  for (const std::string& line : match.server.Log()) {
    EXPECT_EQ(line.find(match.bobSeat.token), std::string::npos) << line;
    EXPECT_EQ(line.find(match.annSeat.token), std::string::npos) << line;
  }
}

// Black numbers its moves. Its first reaches the service, but the drop takes
// the acknowledgement with it: the rejoin says the service has it, and a
// resend is answered without a second relay. Its second is sent only after
// the rejoin, and is relayed once; a number from the future is refused.
TEST(Loopback, AMoveResentAfterADropIsRelayedOnce) {
  KeptSeats match(Ms(60000));
  match.WhiteMoves();
  Call black1{Target::Others, "RPC_MoveOpponentpiece", match.line.Next(), 1};
  match.bob->Send(black1);
  EXPECT_EQ(match.ann->Expect<Relayed>().args, black1.args);
  match.ann->Expect<Clocks>();
  match.bob->Cut();
  match.ann->Expect<Away>();

  match.bob = match.Rejoining(match.bobSeat.token);
  TestClient& bob = *match.bob;
  const Rejoined rejoined = bob.Expect<Rejoined>();
  EXPECT_EQ(rejoined.acked, 1u);
  EXPECT_EQ(rejoined.moves.size(), 2u);
  bob.Expect<Clocks>();
  match.ann->Expect<Back>();
  bob.Send(black1);
  EXPECT_EQ(bob.Expect<Ack>(), (Ack{1}));

  match.WhiteMoves();  // Ann hears her own move's clocks next, not black's move again
  Call black2{Target::Others, "RPC_MoveOpponentpiece", match.line.Next(), 3};
  bob.Send(black2);
  EXPECT_EQ(bob.Expect<Error>(), (Error{ErrorCode::BadSequence, 6}));
  black2.seq = 2;
  bob.Send(black2);
  EXPECT_EQ(bob.Expect<Ack>(), (Ack{2}));
  bob.Expect<Clocks>();
  EXPECT_EQ(match.ann->Expect<Relayed>().args, black2.args);
  match.ann->Expect<Clocks>();
  bob.Send(black2);
  EXPECT_EQ(bob.Expect<Ack>(), (Ack{2}));
  EXPECT_EQ(match.ann->Next(Ms(300)), std::nullopt) << "the repeat went nowhere";
}

// A long match does not fit one message: the rejoin hands it over in as many
// as it needs, every move once and in order, before the clocks.
TEST(Loopback, ALongMatchIsRejoinedWhole) {
  KeptSeats match(Ms(60000));
  Value::Array played;
  for (int i = 0; i < 20; ++i) {
    played.push_back(match.WhiteMoves());
    played.push_back(match.BlackMoves());
  }
  match.bob->Cut();
  match.ann->Expect<Away>();
  auto back = match.Rejoining(match.bobSeat.token);
  const Rejoined first = back->Expect<Rejoined>();
  EXPECT_EQ(first.total, 40u);
  EXPECT_EQ(first.acked, 20u) << "black's moves count, numbered or not";
  Value::Array gathered = first.moves;
  int messages = 1;
  for (;;) {
    std::optional<ServerMessage> m = back->Next();
    ASSERT_TRUE(m);
    if (std::holds_alternative<Clocks>(*m)) {
      break;
    }
    const Value::Array& more = std::get<MoreMoves>(*m).moves;
    gathered.insert(gathered.end(), more.begin(), more.end());
    ++messages;
  }
  EXPECT_EQ(gathered, played);
  EXPECT_GT(messages, 2);
}

// A seat not taken back ends the match with the service's verdict: when its
// time is over, or the absent player's clock runs out first.
TEST(Loopback, ASeatNotTakenBackInTimeLosesTheMatch) {
  const struct {
    const char* what;
    Ms rejoin;
    Ms clock;
    Verdict why;
  } cases[] = {
      {"the seat's time", Ms(1000), Ms(600000), Verdict::Left},
      {"the absent player's clock", Ms(60000), Ms(1500), Verdict::TimeOut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    KeptSeats match(c.rejoin, c.clock);
    match.WhiteMoves();
    match.bob->Cut();
    EXPECT_EQ(match.ann->Expect<Away>().actor, 2u);
    const MatchEnded verdict = match.ann->Expect<MatchEnded>(Ms(10000));
    EXPECT_EQ(verdict.winner, 1u);
    EXPECT_EQ(verdict.reason, c.why);
    EXPECT_EQ(match.ann->Expect<PlayerLeft>(), (PlayerLeft{2, LeaveCause::Disconnected}));
    // The seat is gone with its match: the token takes nothing back.
    auto late = match.Rejoining(match.bobSeat.token);
    EXPECT_EQ(late->Expect<Error>(), (Error{ErrorCode::NoSeat, 13}));
  }
}

// A player who closes its connection has left: the match ends at once and
// no seat is kept, whereas a connection that drops keeps it (above).
TEST(Loopback, APlayerWhoClosesItsConnectionLeavesTheMatchAtOnce) {
  KeptSeats match(Ms(60000));
  match.WhiteMoves();
  match.bob->Close();
  const MatchEnded verdict = match.ann->Expect<MatchEnded>();
  EXPECT_EQ(verdict.winner, 1u);
  EXPECT_EQ(verdict.reason, Verdict::Left);
  EXPECT_EQ(match.ann->Expect<PlayerLeft>(), (PlayerLeft{2, LeaveCause::Disconnected}));
  auto late = match.Rejoining(match.bobSeat.token);
  EXPECT_EQ(late->Expect<Error>(), (Error{ErrorCode::NoSeat, 13}));
}

TEST(Loopback, AWrongRejoinTokenIsRefusedAndGuessesAreFew) {
  KeptSeats match(Ms(60000));
  match.bob->Cut();
  match.ann->Expect<Away>();
  auto guesser = std::make_unique<TestClient>(match.server.Port());
  guesser->Expect<Welcome>();
  guesser->Send(Rejoin{"not a token"});
  EXPECT_EQ(guesser->Expect<Error>(), (Error{ErrorCode::BadToken, 13}));
  // Ann's own token names a seat that is not away.
  for (const std::string& wrong :
       {std::string(64, 'a'), std::string(64, '0'), match.annSeat.token}) {
    guesser->Send(Rejoin{wrong});
    EXPECT_EQ(guesser->Expect<Error>(), (Error{ErrorCode::NoSeat, 13}));
  }
  // Three wrong guesses spend the connection's: even the right token is refused.
  guesser->Send(Rejoin{match.bobSeat.token});
  EXPECT_EQ(guesser->Expect<Error>(), (Error{ErrorCode::NoSeat, 13}));
  // A fresh connection with the right token still takes the seat back.
  EXPECT_EQ(match.Rejoining(match.bobSeat.token)->Expect<Rejoined>().actor, 2u);
}

}  // namespace
