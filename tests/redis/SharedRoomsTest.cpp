#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <memory>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "postgres/PostgresCluster.h"
#include "redis/RedisServer.h"
#include "server/TestClient.h"
#include "support/ChildProcess.h"
#include "support/MoveCallArgs.h"

namespace {

using namespace protocol;
using ::testing::HasSubstr;
using ::testing::Not;

// A cornerchess-rooms process sharing a Redis and a PostgreSQL database with
// others; its log on a pipe.
class Service : public ChildProcess {
 public:
  Service(const std::string& redis, const std::string& database)
      : ChildProcess({CORNERCHESS_ROOMS_BIN, "--listen", "127.0.0.1:0", "--redis", redis,
                      "--database", database},
                     {}, true) {
    const std::string ready = Line();
    std::smatch m;
    EXPECT_TRUE(std::regex_match(ready, m, std::regex(R"(listening on 127\.0\.0\.1:(\d+))")))
        << ready << Err();
    port_ = m.empty() ? 0 : static_cast<std::uint16_t>(std::stoi(m[1]));
  }
  std::uint16_t Port() const { return port_; }
  // Stops it and answers its log.
  std::string Stop() {
    Signal(SIGTERM);
    EXPECT_EQ(Wait(), 0);
    return Err();
  }

 private:
  std::uint16_t port_ = 0;
};

// Three service processes on one fresh Redis database and one fresh
// PostgreSQL database.
class ThreeProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    CC_NEED_REDIS();
    CC_NEED_POSTGRES();
    redis_ = RedisServer::Get().NewDatabaseUrl();
    database_ = PostgresCluster::Get().Url(PostgresCluster::Get().NewDatabase());
    StartAll();
  }
  void StartAll() {
    for (auto& s : services_) {
      s = std::make_unique<Service>(redis_, database_);
      ASSERT_NE(s->Port(), 0);
    }
  }
  std::vector<std::string> StopAll() {
    std::vector<std::string> logs;
    for (auto& s : services_) {
      logs.push_back(s->Stop());
      s.reset();
    }
    return logs;
  }
  Service& Of(std::size_t i) { return *services_[i % std::size(services_)]; }

  std::string redis_;
  std::string database_;
  std::unique_ptr<Service> services_[3];
};

// The next message of kind T, passing over the others a match sends along
// (seats, clocks); a test failure when none comes.
template <class T>
T Next(TestClient& c, std::vector<ServerMessage>* passed = nullptr) {
  while (std::optional<ServerMessage> m = c.Next()) {
    if (std::holds_alternative<T>(*m)) {
      return std::get<T>(*m);
    }
    if (passed) {
      passed->push_back(*m);
    }
  }
  ADD_FAILURE() << "no " << typeid(T).name() << " came";
  return T{};
}

Value::Array SoundsOf(std::size_t player) {
  Value::Array bits;
  for (int b = 0; b < 5; ++b) {
    bits.emplace_back(((player >> b) & 1) != 0);
  }
  return bits;
}

// Players are dealt to the processes in turn; half of them open rooms, all at
// once, and the other half join at random, all at once, so that every claim
// of a place races the others across the three processes.
TEST_F(ThreeProcesses,
       PlayersDealtRoundRobinPairIntoOneRoomEachAndTheirCallsReachOnlyTheirPartner) {
  constexpr std::size_t kPlayers = 300;
  constexpr std::size_t kRooms = kPlayers / 2;
  std::vector<std::unique_ptr<TestClient>> players;
  for (std::size_t i = 0; i < kPlayers; ++i) {
    players.push_back(std::make_unique<TestClient>(Of(i).Port()));
    ASSERT_TRUE(players.back()->Open()) << i;
  }
  for (std::size_t i = 0; i < kPlayers; ++i) {
    players[i]->Expect<Welcome>();
    players[i]->Send(SetPlayer{"P" + std::to_string(i), {}});
  }
  for (std::size_t i = 0; i < kRooms; ++i) {
    players[i]->Send(CreateRoom{"room" + std::to_string(i), 2, true, true});
  }
  for (std::size_t i = 0; i < kRooms; ++i) {
    const Joined joined = players[i]->Expect<Joined>();
    ASSERT_EQ(joined.room, "room" + std::to_string(i));
  }
  for (std::size_t i = kRooms; i < kPlayers; ++i) {
    players[i]->Send(JoinRandom{});
  }
  std::map<std::string, std::vector<std::size_t>> rooms;
  std::map<std::size_t, std::uint32_t> actorOf;
  for (std::size_t i = kRooms; i < kPlayers; ++i) {
    const Joined joined = Next<Joined>(*players[i]);
    ASSERT_EQ(joined.players.size(), 2u) << i;
    actorOf[i] = joined.actor;
    rooms[joined.room].push_back(i);
  }
  ASSERT_EQ(rooms.size(), kRooms) << "every joiner found a room of its own";
  std::map<std::size_t, std::size_t> partner;
  std::size_t across = 0;
  for (auto& [name, members] : rooms) {
    ASSERT_EQ(members.size(), 1u) << name;
    const std::size_t creator = std::stoul(name.substr(4));
    const std::size_t joiner = members.front();
    partner[creator] = joiner;
    partner[joiner] = creator;
    actorOf[creator] = 1;
    across += creator % 3 != joiner % 3;
  }
  EXPECT_GE(across, kRooms / 2) << "most pairs span two processes";

  // The joiner's entry reaches every creator; then each player's call goes
  // to its partner and no one else.
  for (std::size_t i = 0; i < kRooms; ++i) {
    EXPECT_EQ(Next<PlayerEntered>(*players[i]).player.actor, 2u);
  }
  for (std::size_t i = 0; i < kPlayers; ++i) {
    players[i]->Send(Call{Target::Others, "RPC_PlaySounds", SoundsOf(i % 32)});
  }
  for (std::size_t i = 0; i < kPlayers; ++i) {
    const Relayed call = Next<Relayed>(*players[i]);
    EXPECT_EQ(call.method, "RPC_PlaySounds") << i;
    EXPECT_EQ(call.sender, actorOf[partner[i]]) << i;
    EXPECT_EQ(call.args, SoundsOf(partner[i] % 32)) << i << " heard " << partner[i] << "'s call";
  }
  // Whatever else was on its way to a player comes before the answer to its
  // time request, from the same room process: no second call among it.
  for (std::size_t i = 0; i < kPlayers; ++i) {
    players[i]->Send(GetTime{static_cast<std::uint32_t>(i)});
  }
  for (std::size_t i = 0; i < kPlayers; ++i) {
    std::vector<ServerMessage> passed;
    EXPECT_EQ(Next<Time>(*players[i], &passed).token, i);
    for (const ServerMessage& m : passed) {
      EXPECT_FALSE(std::holds_alternative<Relayed>(m)) << i << " heard a second call";
    }
  }

  // The match is judged where its room lives: white's legal move reaches
  // black, wherever each is connected.
  for (std::size_t i = 0; i < kRooms; ++i) {
    rules::Position start = rules::Position::Initial();
    const KnightShuffle line(rules::Position::Initial());
    players[i]->Send(
        Call{Target::Others, "RPC_MoveOpponentpiece", MoveCallArgs(start, line.At(0))});
  }
  for (std::size_t i = 0; i < kRooms; ++i) {
    const Relayed move = Next<Relayed>(*players[partner[i]]);
    EXPECT_EQ(move.method, "RPC_MoveOpponentpiece") << i;
    EXPECT_EQ(move.sender, 1u);
  }
  players.clear();
  for (const std::string& log : StopAll()) {
    EXPECT_THAT(log, Not(HasSubstr(RedisServer::Get().Password())));
    EXPECT_THAT(log, Not(HasSubstr("hunter2")));
  }
}

struct Standing {
  Leaderboard board;
  Ratings ratings;
  friend bool operator==(const Standing&, const Standing&) = default;
};

// A player signs in (a new account for an empty token) through `s`.
std::unique_ptr<TestClient> SignedInAs(Service& s, const std::string& token,
                                       const std::string& name, SignedIn* out) {
  auto c = std::make_unique<TestClient>(s.Port());
  EXPECT_TRUE(c->Open());
  c->Expect<Welcome>();
  c->Send(SetPlayer{name, {}});
  c->Send(SignIn{token, name});
  *out = c->Expect<SignedIn>();
  return c;
}

TEST_F(ThreeProcesses, TheBoardAndRatingsAreOneThroughAnyProcessAndOutliveARestartOfEvery) {
  const std::string board = "cornerchess-wins01";
  SignedIn ann, bob, cy;
  auto annOn0 = SignedInAs(Of(0), "", "Ann", &ann);
  auto bobOn1 = SignedInAs(Of(1), "", "Bob", &bob);
  auto cyOn2 = SignedInAs(Of(2), "", "Cy", &cy);
  bobOn1->Send(ReportScore{bob.token, board, 4});
  EXPECT_EQ(bobOn1->Expect<ScoreReported>(), (ScoreReported{board, 4}));
  cyOn2->Send(ReportScore{cy.token, board, 9});
  EXPECT_EQ(cyOn2->Expect<ScoreReported>(), (ScoreReported{board, 9}));

  // A rated match between processes 0 and 1, judged and rated where its room
  // lives: Ann's garbage move loses it.
  annOn0->Send(CreateRoom{"Room1", 2, true, true});
  annOn0->Expect<Joined>();
  bobOn1->Send(JoinRandom{});
  Next<Joined>(*bobOn1);
  Next<PlayerEntered>(*annOn0);
  rules::Position start = rules::Position::Initial();
  const KnightShuffle line(rules::Position::Initial());
  Value::Array garbage = MoveCallArgs(start, line.At(0));
  garbage[2] = Bytes{0x00, 0x01, 0xde, 0xad};
  annOn0->Send(Call{Target::Others, "RPC_MoveOpponentpiece", garbage});
  EXPECT_EQ(Next<MatchEnded>(*bobOn1).winner, 2u);
  EXPECT_EQ(Next<MatchEnded>(*annOn0).winner, 2u);
  annOn0.reset();
  bobOn1.reset();
  cyOn2.reset();

  const auto ask = [&](Service& s) {
    SignedIn me;
    auto c = SignedInAs(s, ann.token, "Ann", &me);
    EXPECT_EQ(me, ann) << "one account whichever process is asked";
    c->Send(GetLeaderboard{ann.token, board, 10});
    Standing standing{c->Expect<Leaderboard>(), {}};
    c->Send(GetRatings{ann.token, 10});
    standing.ratings = c->Expect<Ratings>();
    return standing;
  };
  const Standing before = ask(Of(0));
  ASSERT_EQ(before.board.entries.size(), 2u);
  EXPECT_EQ(before.board.entries[0].name, "Cy");
  ASSERT_EQ(before.ratings.entries.size(), 2u);
  EXPECT_EQ(before.ratings.entries[0].name, "Bob");
  EXPECT_EQ(before.ratings.entries[0].wins, 1);
  EXPECT_EQ(ask(Of(1)), before);
  EXPECT_EQ(ask(Of(2)), before);

  StopAll();
  StartAll();
  for (std::size_t i = 0; i < 3; ++i) {
    SignedIn again;
    SignedInAs(Of(i), bob.token, "Bob", &again);
    EXPECT_EQ(again, bob) << "through process " << i;
    EXPECT_EQ(ask(Of(i)), before) << "through process " << i;
  }
}

// A service whose Redis goes away refuses new matches, with an error the
// player can show, rather than pair only its own players; when Redis is
// back, so are matches.
TEST(SharedStateDown, NewMatchesAreRefusedUntilRedisIsBack) {
  CC_NEED_REDIS();
  CC_NEED_POSTGRES();
  OwnRedisServer own;
  ASSERT_FALSE(own.Port().empty());
  Service service(own.Url(0), PostgresCluster::Get().Url(PostgresCluster::Get().NewDatabase()));
  ASSERT_NE(service.Port(), 0);
  TestClient player(service.Port());
  player.Expect<Welcome>();
  player.Send(SetPlayer{"Ann", {}});
  const CreateRoom room{"lobby", 2, true, true};
  player.Send(JoinOrCreate{room});
  EXPECT_EQ(Next<Joined>(player).room, "lobby");
  player.Send(LeaveRoom{});
  Next<LeftRoom>(player);

  own.Stop();
  // Its subscription hears the loss at once; a moment for the news to arrive.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  player.Send(JoinOrCreate{room});
  EXPECT_EQ(player.Expect<Error>(),
            (Error{ErrorCode::ServiceFailed, static_cast<std::uint8_t>(Kind::JoinOrCreate)}));
  player.Send(GetTime{7});
  EXPECT_EQ(player.Expect<Time>().token, 7u) << "the connection itself goes on";

  ASSERT_TRUE(own.Start());
  bool back = false;
  for (int i = 0; i < 100 && !back; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    player.Send(JoinOrCreate{room});
    const std::optional<ServerMessage> answer = player.Next();
    back = answer && std::holds_alternative<Joined>(*answer);
  }
  EXPECT_TRUE(back) << "matches again once Redis is back";

  const std::string log = service.Stop();
  EXPECT_THAT(log, testing::ContainsRegex(
                       "process [0-9]+ \\(pid [0-9]+ on [^)]+\\): matchmaking and rooms shared "
                       "through Redis at 127\\.0\\.0\\.1:[0-9]+"));
  EXPECT_THAT(log, HasSubstr("lost"));
  EXPECT_THAT(log, HasSubstr("connected again"));
  EXPECT_THAT(log, Not(HasSubstr(own.Password())));
}

}  // namespace
