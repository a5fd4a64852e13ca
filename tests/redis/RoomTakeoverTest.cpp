// Rooms kept in a real Redis and taken over by another process's room logic:
// the store's claim and fencing, and two room services sharing it, one of
// which dies with a match under way.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "protocol/Codec.h"
#include "protocol/ServerTime.h"
#include "redis/RedisServer.h"
#include "server/LocalMatchmaker.h"
#include "server/RoomService.h"
#include "server/redis/RedisRoomStore.h"
#include "support/MoveCallArgs.h"

namespace server::redis {
namespace {

using namespace protocol;

std::int64_t Steady() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

std::unique_ptr<RedisRoomStore> OpenStore(
    const std::string& url, const std::string& process, std::vector<std::string>& log,
    RoomKeeping keeping = {}, RedisRoomStore::Clock wall = [] { return Steady() + 1'000'000; }) {
  std::string error;
  const std::optional<RedisUrl> parsed = RedisUrl::Parse(url, error);
  EXPECT_TRUE(parsed) << error;
  auto logger = [&log](std::string_view line) { log.emplace_back(line); };
  auto connection = std::make_unique<RedisConnection>(*parsed, Steady, logger);
  EXPECT_TRUE(connection->Connect(error)) << error;
  return std::make_unique<RedisRoomStore>(std::move(connection), process, keeping, wall, logger);
}

Tokens::Hash HashOf(std::uint8_t fill) {
  Tokens::Hash h;
  h.fill(fill);
  return h;
}

RoomSnapshot Room(std::int64_t now, int moves) {
  rules::Position p = rules::Position::Initial();
  const KnightShuffle line(p);
  Match match(MatchSettings{}, now);
  for (int i = 0; i < moves; ++i) {
    match.Move(i % 2 + 1, MoveCallArgs(p, line.At(i)), now + 100 * (i + 1));
  }
  RoomSnapshot s;
  s.name = "Room1";
  s.master = 1;
  s.nextActor = 3;
  s.seats = {{1, HashOf(0xa1), "Ann", {{"AX", 1}}, 0, false, 0},
             {2, HashOf(0xb2), "Bob", {{"AX", 4}}, 0, false, 0}};
  s.match = match.State();
  s.savedAtMs = Steady();  // kept as it is saved
  return s;
}

TEST(RedisRoomStore, AClaimTakesTheRoomOnlyOnceItsProcessIsGoneAndFencesThatProcessOut) {
  CC_NEED_REDIS();
  const std::string url = RedisServer::Get().NewDatabaseUrl();
  std::vector<std::string> log;
  RoomKeeping keeping;
  keeping.lease = std::chrono::milliseconds(300);
  auto a = OpenStore(url, "a", log, keeping);
  auto b = OpenStore(url, "b", log, keeping);
  auto c = OpenStore(url, "c", log, keeping);
  const std::int64_t now = Steady();
  RoomSnapshot room = Room(now, 2);
  ASSERT_EQ(a->Save(7, room), RoomStore::Saved::Kept);
  room = Room(now, 3);  // one move more: only it is added
  ASSERT_EQ(a->Save(7, room), RoomStore::Saved::Kept);

  EXPECT_EQ(b->ClaimSeat(HashOf(0x33), 1, Steady()).outcome, RoomStore::Claim::Outcome::NoSeat);
  EXPECT_EQ(b->ClaimSeat(HashOf(0xb2), 1, Steady()).outcome, RoomStore::Claim::Outcome::Held)
      << "a's lease still runs";

  std::this_thread::sleep_for(std::chrono::milliseconds(400));  // a is gone: its lease ran out
  b->Tick(Steady());
  c->Tick(Steady());
  const std::int64_t claimedAt = Steady();
  RoomStore::Claim claim = b->ClaimSeat(HashOf(0xb2), 1, claimedAt);
  ASSERT_EQ(claim.outcome, RoomStore::Claim::Outcome::Claimed);
  RoomSnapshot expected = room;
  // The times come back on b's clock: both stores' wall clocks agree here,
  // so within the few milliseconds the calls took.
  EXPECT_NEAR(static_cast<double>(claim.room->savedAtMs), static_cast<double>(room.savedAtMs), 50);
  expected.Shift(claim.room->savedAtMs - room.savedAtMs);
  EXPECT_EQ(*claim.room, expected);
  EXPECT_EQ(c->ClaimSeat(HashOf(0xa1), 2, Steady()).outcome, RoomStore::Claim::Outcome::Held)
      << "b holds it now";

  // a comes back: its writes are refused, and its forgetting does nothing.
  a->Tick(Steady());
  EXPECT_EQ(a->Save(7, Room(now, 4)), RoomStore::Saved::ClaimedElsewhere);
  a->Forget(7);
  EXPECT_EQ(b->Save(1, Room(now, 4)), RoomStore::Saved::Kept);

  // Once its match is over the room goes, seats and all.
  b->Forget(1);
  EXPECT_EQ(a->ClaimSeat(HashOf(0xa1), 3, Steady()).outcome, RoomStore::Claim::Outcome::NoSeat);
  EXPECT_EQ(a->Save(7, Room(now, 4)), RoomStore::Saved::ClaimedElsewhere)
      << "nor can a write it again";
}

TEST(RedisRoomStore, AStoppingProcessLetsItsRoomsBeClaimedAtOnce) {
  CC_NEED_REDIS();
  const std::string url = RedisServer::Get().NewDatabaseUrl();
  std::vector<std::string> log;
  auto a = OpenStore(url, "a", log);
  auto b = OpenStore(url, "b", log);
  ASSERT_EQ(a->Save(1, Room(Steady(), 1)), RoomStore::Saved::Kept);
  a->Release();
  EXPECT_EQ(b->ClaimSeat(HashOf(0xa1), 1, Steady()).outcome, RoomStore::Claim::Outcome::Claimed);
}

// Two room services of one service, each with its store on one Redis.
class TakeoverTest : public ::testing::Test {
 protected:
  // Each process's room logic runs on a steady clock of its own; the wall
  // clock, shared, follows the test's `now`.
  struct Process {
    Process(const std::string& url, const std::string& name, std::vector<std::string>& log,
            const std::int64_t& now)
        : store(OpenStore(url, name, log, Keeping(), [&now] { return now + 5'000'000; })),
          service(
              matchmaker, Settings(), [&log](std::string_view l) { log.emplace_back(l); }, nullptr,
              store.get()) {}
    std::unique_ptr<RedisRoomStore> store;
    LocalMatchmaker matchmaker;
    RoomService service;
  };
  static RoomKeeping Keeping() {
    RoomKeeping k;
    k.lease = std::chrono::milliseconds(200);
    k.renew = std::chrono::milliseconds(50);
    k.rejoinMs = 30000;
    return k;
  }
  static ServiceSettings Settings() {
    ServiceSettings s;
    s.rejoinMs = 30000;
    return s;
  }

  struct Got {
    ConnId to;
    ServerMessage message;
  };
  static std::vector<Got> Take(const Actions& actions) {
    std::vector<Got> got;
    for (const Actions::Send& s : actions.sends) {
      got.push_back({s.to, *DecodeServer(*s.bytes).message});
    }
    return got;
  }
  template <class T>
  static std::vector<T> All(const std::vector<Got>& got, ConnId to) {
    std::vector<T> found;
    for (const Got& g : got) {
      if (const T* m = std::get_if<T>(&g.message); m && g.to == to) {
        found.push_back(*m);
      }
    }
    return found;
  }
  static std::vector<Got> Send(Process& p, ConnId id, const ClientMessage& m, std::int64_t now) {
    return Take(p.service.Receive(id, Encode(m), true, now));
  }

  void SetUp() override {
    if (!RedisServer::Get().Absent()) {
      url = RedisServer::Get().NewDatabaseUrl();
    }
  }
  std::string url;
  std::vector<std::string> log;
};

TEST_F(TakeoverTest, AMatchWhoseProcessDiedGoesOnWhereItsPlayersRejoin) {
  CC_NEED_REDIS();
  // The first process's clock; the second's runs 777 ms ahead of it.
  std::int64_t now = 100000;
  constexpr std::int64_t kSecond = 777;
  auto first = std::make_unique<Process>(url, "first", log, now);
  Process second(url, "second", log, now);
  first->service.Connect(1, "10.0.0.1:1", now);
  first->service.Connect(2, "10.0.0.2:1", now);
  Send(*first, 1, SetPlayer{"Ann", {{"AX", 1}}}, now);
  Send(*first, 2, SetPlayer{"Bob", {{"AX", 4}}}, now);
  Send(*first, 1, CreateRoom{"Room1", 2, true, true}, now);
  const std::vector<Got> paired = Send(*first, 2, JoinRandom{}, now);
  const std::vector<Seat> seats = All<Seat>(paired, 1);
  const std::vector<Seat> bobSeats = All<Seat>(paired, 2);
  ASSERT_EQ(seats.size(), 1u);
  ASSERT_EQ(bobSeats.size(), 1u);
  Send(*first, 1, Call{Target::AllViaServer, "RPC_ChangeTurnData", {}}, now);
  Send(*first, 2, Call{Target::AllViaServer, "RPC_ChangeTurnData", {}}, now);

  rules::Position p = rules::Position::Initial();
  const KnightShuffle line(p);
  std::vector<Value::Array> moves;
  for (int ply = 0; ply < 3; ++ply) {
    moves.push_back(MoveCallArgs(p, line.At(ply)));
    now += 1000;
    const ConnId mover = ply % 2 == 0 ? 1 : 2;
    const std::vector<Got> got =
        Send(*first, mover, Call{Target::Others, "RPC_MoveOpponentpiece", moves.back()}, now);
    ASSERT_EQ(All<Relayed>(got, 3 - mover).size(), 1u) << "ply " << ply;
    now += 50;
    Send(*first, 3 - mover, Call{Target::AllViaServer, "RPC_ChangeTurnData", {}}, now);
  }
  // The first process dies: nothing more of it is heard, and its lease runs out.
  const std::int64_t turnStarted = now - 50;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  // Bob, to move, rejoins through the second process.
  now += 300;
  second.service.Connect(10, "10.0.0.2:2", now + kSecond);
  std::vector<Got> back = Send(second, 10, Rejoin{bobSeats[0].token}, now + kSecond);
  const std::vector<Rejoined> rejoined = All<Rejoined>(back, 10);
  ASSERT_EQ(rejoined.size(), 1u) << (log.empty() ? "" : log.back());
  EXPECT_EQ(rejoined[0].actor, 2u);
  EXPECT_EQ(rejoined[0].room, "Room1");
  ASSERT_EQ(rejoined[0].moves.size(), 3u);
  for (std::size_t i = 0; i < moves.size(); ++i) {
    EXPECT_EQ(rejoined[0].moves[i], Value(moves[i]));
  }
  const std::vector<Clocks> clocks = All<Clocks>(back, 10);
  ASSERT_EQ(clocks.size(), 1u);
  // Black's turn started before the first process died and its time ran on
  // while the room was gone, as a dropped player's does: the clocks are as
  // that turn started (each move after the first credited its 50 ms round
  // trip), since then, on the second process's clock.
  EXPECT_EQ(clocks[0], (Clocks{2, 600000 - 1000 - 1000, 600000 - 1000,
                               WrapServerTime(turnStarted + kSecond)}));
  const std::vector<Away> away = All<Away>(back, 10);
  ASSERT_EQ(away.size(), 1u);
  EXPECT_EQ(away[0].actor, 1u);

  // Ann comes back too; Bob hears it, and the match goes on from move 4.
  second.service.Connect(11, "10.0.0.1:2", now + kSecond);
  back = Send(second, 11, Rejoin{seats[0].token}, now + kSecond + 10);
  EXPECT_EQ(All<Rejoined>(back, 11).size(), 1u);
  EXPECT_EQ(All<Back>(back, 10).size(), 1u);
  const Value::Array fourth = MoveCallArgs(p, line.At(3));
  back =
      Send(second, 10, Call{Target::Others, "RPC_MoveOpponentpiece", fourth}, now + kSecond + 2000);
  EXPECT_EQ(All<Relayed>(back, 11).size(), 1u);
  EXPECT_EQ(All<Clocks>(back, 11).at(0).blackMs, 600000 - 1000 - (50 + 300 + 2000 - 50))
      << "black was charged the time its room was gone";

  // The first process was only stalled, not dead: its next change finds the
  // room claimed, and it lets its players go without a word of the match.
  first->service.Tick(now + 3000);
  const Actions stale = first->service.Receive(
      2, Encode(ClientMessage{Call{Target::Others, "RPC_MoveOpponentpiece", fourth}}), true,
      now + 3000);
  EXPECT_TRUE(Take(stale).empty());
  bool closed = false;
  for (const Actions::Close& c : stale.closes) {
    closed = closed || c.who == 1 || c.who == 2;
  }
  EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace server::redis
