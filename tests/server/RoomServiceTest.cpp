#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "protocol/Codec.h"
#include "protocol/RoomCodes.h"
#include "server/LocalMatchmaker.h"
#include "server/RoomService.h"
#include "support/MoveCallArgs.h"

namespace server {
namespace {

using namespace protocol;

// What one connection was sent.
struct Got {
  ConnId to;
  ServerMessage message;
};

class RoomServiceTest : public ::testing::Test {
 protected:
  RoomServiceTest()
      : service(matchmaker, Settings(), [this](std::string_view l) { log.emplace_back(l); }) {}

  static ServiceSettings Settings() {
    ServiceSettings s;
    s.messagesPerSecond = 10;
    s.burst = 20;
    s.maxViolations = 3;
    // A drop loses the match here; kept seats have tests of their own.
    s.rejoinMs = 0;
    return s;
  }

  // Turns the service's answer into decoded messages in the order they were sent. Closes are
  // appended, not replaced, so a test sees those of all earlier calls until it clears the list. An
  // answer that bypasses this method leaves no trace in closes.
  std::vector<Got> Take(const Actions& actions) {
    std::vector<Got> got;
    for (const Actions::Send& s : actions.sends) {
      Decoded<ServerMessage> d = DecodeServer(*s.bytes);
      EXPECT_TRUE(d.message);
      got.push_back({s.to, *d.message});
    }
    closes.insert(closes.end(), actions.closes.begin(), actions.closes.end());
    return got;
  }

  // A connection with a name and avatar, greeted.
  ConnId Connect(const std::string& nick, int avatar) {
    const ConnId id = nextConn++;
    std::vector<Got> hello =
        Take(service.Connect(id, "10.0.0." + std::to_string(id) + ":5000", now));
    EXPECT_EQ(hello.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Welcome>(hello[0].message));
    // Outside a room a player update has nobody to tell, so no reply is expected. It still uses up
    // one message of the connection's rate limit.
    EXPECT_TRUE(Send(id, SetPlayer{nick, {{"AX", Value{avatar}}}}).empty());
    return id;
  }

  // Everything is received at the current value of now, so calls in a row share one instant unless
  // the test moves the clock.
  std::vector<Got> Send(ConnId id, const ClientMessage& m) {
    return Take(service.Receive(id, Encode(m), true, now));
  }
  // Skips the encoder for bytes that no ClientMessage could produce. Passing false for binary
  // presents them as a text frame.
  std::vector<Got> SendRaw(ConnId id, const Bytes& bytes, bool binary = true) {
    return Take(service.Receive(id, bytes, binary, now));
  }

  // Picks the T sent to one connection and passes over what the others got. When there is none it
  // records a failure and returns a default T, so the caller's comparison can still run.
  template <class T>
  static T Only(const std::vector<Got>& got, ConnId to) {
    const T* found = nullptr;
    for (const Got& g : got) {
      if (g.to == to) {
        EXPECT_EQ(found, nullptr) << "more than one message to " << to;
        // get_if gives null for a message of another type, which the check after the loop then
        // reports.
        found = std::get_if<T>(&g.message);
      }
    }
    EXPECT_NE(found, nullptr) << "no such message to " << to;
    return found ? *found : T{};
  }

  // The first T that `to` was sent, if any.
  template <class T>
  static std::optional<T> First(const std::vector<Got>& got, ConnId to) {
    for (const Got& g : got) {
      if (g.to == to && std::holds_alternative<T>(g.message)) {
        return std::get<T>(g.message);
      }
    }
    return std::nullopt;
  }

  static Call Sounds() {
    return Call{Target::Others, "RPC_PlaySounds", {true, false, false, false, false}};
  }

  static std::vector<ConnId> Receivers(const std::vector<Got>& got) {
    std::vector<ConnId> to;
    for (const Got& g : got) {
      to.push_back(g.to);
    }
    // Sorted so that tests do not depend on the order of delivery. A connection that was sent two
    // messages appears twice.
    std::sort(to.begin(), to.end());
    return to;
  }

  // Two players in one room: `a` created it (actor 1), `b` joined (actor 2).
  std::pair<ConnId, ConnId> Match(const std::string& room = "Room1") {
    const ConnId a = Connect("Ann", 1);
    const ConnId b = Connect("Bob", 4);
    EXPECT_EQ(Only<Joined>(Send(a, CreateRoom{room, 2, true, true}), a).actor, 1u);
    // A random join goes to the oldest room with a free place, so Match needs every earlier open
    // room to be full, or Bob would land in another one.
    EXPECT_EQ(Only<Joined>(Send(b, JoinRandom{}), b).actor, 2u);
    return {a, b};
  }

  // This and log come before service because members are built in the order of declaration, and
  // the constructor hands both to the service.
  LocalMatchmaker matchmaker;
  std::vector<std::string> log;
  RoomService service;
  std::vector<Actions::Close> closes;
  // The service's clock in milliseconds; tests set it to check time stamps and rate limits without
  // sleeping.
  std::int64_t now = 1000;
  ConnId nextConn = 1;
};

TEST_F(RoomServiceTest, CreatorAndJoinerMeetWithNamesAndAvatars) {
  const ConnId a = Connect("Ann", 1);
  const ConnId b = Connect("Bob", 4);
  // Asked before any room exists, so there is nothing to find yet.
  EXPECT_EQ(Only<Error>(Send(b, JoinRandom{}), b), (Error{ErrorCode::NoRoom, 2}));

  const Joined created = Only<Joined>(Send(a, CreateRoom{"Room4821.337", 2, true, true}), a);
  // The creator is actor 1 and also the master, in a room of two places with only Ann in it.
  EXPECT_EQ(created, (Joined{"Room4821.337", 1, 1, 2, true, true, {{1, "Ann", {{"AX", 1}}}}}));

  std::vector<Got> join = Send(b, JoinRandom{});
  // One join causes two messages: the joiner gets the full list of players, and the one already
  // there hears only of the newcomer.
  const Joined joined = Only<Joined>(join, b);
  EXPECT_EQ(joined.actor, 2u);
  EXPECT_EQ(joined.master, 1u);
  EXPECT_EQ(joined.players,
            (std::vector<PlayerInfo>{{1, "Ann", {{"AX", 1}}}, {2, "Bob", {{"AX", 4}}}}));
  EXPECT_EQ(Only<PlayerEntered>(join, a).player, (PlayerInfo{2, "Bob", {{"AX", 4}}}));
  EXPECT_EQ(service.RoomOf(a), service.RoomOf(b));
}

TEST_F(RoomServiceTest, FullClosedAndHiddenRoomsAreNotJoinedAtRandom) {
  Match();
  const ConnId c = Connect("Cid", 0);
  EXPECT_EQ(Only<Error>(Send(c, JoinRandom{}), c).code, ErrorCode::NoRoom);

  const ConnId d = Connect("Dee", 0);
  // Three places with one taken, so only the closed state can keep Cid out.
  Send(d, CreateRoom{"Room2", 3, true, true});
  std::vector<Got> state = Send(d, SetRoomState{false, true});
  EXPECT_EQ(Only<RoomState>(state, d), (RoomState{false, true}));
  EXPECT_EQ(Only<Error>(Send(c, JoinRandom{}), c).code, ErrorCode::NoRoom);

  const ConnId e = Connect("Eve", 0);
  Send(e, CreateRoom{"Room3", 2, true, false});
  EXPECT_EQ(Only<Error>(Send(c, JoinRandom{}), c).code, ErrorCode::NoRoom);
  // Reopened, a room is found again.
  Send(d, SetRoomState{true, true});
  EXPECT_EQ(Only<Joined>(Send(c, JoinRandom{}), c).room, "Room2");
}

TEST_F(RoomServiceTest, TheMasterClosesAndHides) {
  auto [a, b] = Match();
  EXPECT_EQ(Only<Error>(Send(b, SetRoomState{false, false}), b).code, ErrorCode::NotMaster);
  std::vector<Got> got = Send(a, SetRoomState{false, false});
  // The new state goes to the sender as well as to the other player.
  EXPECT_EQ(Receivers(got), (std::vector<ConnId>{a, b}));
  EXPECT_FALSE(service.RoomOf(a)->Listed());
}

TEST_F(RoomServiceTest, RandomJoinsFillTheOldestRoomFirst) {
  const ConnId a = Connect("A", 0);
  const ConnId b = Connect("B", 0);
  Send(a, CreateRoom{"old", 2, true, true});
  Send(b, CreateRoom{"new", 2, true, true});
  const ConnId c = Connect("C", 0);
  // This join fills "old", which is why the next one gets "new".
  EXPECT_EQ(Only<Joined>(Send(c, JoinRandom{}), c).room, "old");
  const ConnId d = Connect("D", 0);
  EXPECT_EQ(Only<Joined>(Send(d, JoinRandom{}), d).room, "new");
}

TEST_F(RoomServiceTest, JoinOrCreateJoinsWhenItCanAndCreatesWhenItMust) {
  const ConnId a = Connect("A", 0);
  const ConnId b = Connect("B", 0);
  const ConnId c = Connect("C", 0);
  const JoinOrCreate ask{CreateRoom{"RoomA", 2, true, true}};
  EXPECT_EQ(Only<Joined>(Send(a, ask), a),
            (Joined{"RoomA", 1, 1, 2, true, true, {{1, "A", {{"AX", 0}}}}}));
  // RoomB is never created, because RoomA still has a place; the options only matter when no room
  // can be joined.
  EXPECT_EQ(Only<Joined>(Send(b, JoinOrCreate{CreateRoom{"RoomB", 2, true, true}}), b).room,
            "RoomA");
  // A full room leaves the next one to create; a taken name is refused as for CreateRoom.
  EXPECT_EQ(Only<Error>(Send(c, ask), c).code, ErrorCode::RoomNameTaken);
  EXPECT_EQ(Only<Error>(Send(c, JoinOrCreate{CreateRoom{"", 2, true, true}}), c).code,
            ErrorCode::BadRoomOptions);
  // The two refusals above left this connection without a room, so it may still create one.
  EXPECT_EQ(Only<Joined>(Send(c, JoinOrCreate{CreateRoom{"RoomC", 2, true, true}}), c).actor, 1u);
  // The name RoomA is taken as well, but being in a room already is the error that gets reported.
  EXPECT_EQ(Only<Error>(Send(c, ask), c).code, ErrorCode::AlreadyInRoom);
}

TEST_F(RoomServiceTest, RoomNamesAreUniqueAmongLiveRooms) {
  const ConnId a = Connect("A", 0);
  const ConnId b = Connect("B", 0);
  Send(a, CreateRoom{"Room1", 2, true, true});
  EXPECT_EQ(Only<Error>(Send(b, CreateRoom{"Room1", 2, true, true}), b).code,
            ErrorCode::RoomNameTaken);
  // The only player leaves, which removes the room and frees its name.
  Send(a, LeaveRoom{});
  EXPECT_EQ(Only<Joined>(Send(b, CreateRoom{"Room1", 2, true, true}), b).room, "Room1");
}

TEST_F(RoomServiceTest, LeavingTellsTheOthersAndMovesTheMaster) {
  const ConnId a = Connect("A", 0);
  const ConnId b = Connect("B", 0);
  const ConnId c = Connect("C", 0);
  Send(a, CreateRoom{"R", 3, true, true});
  Send(b, JoinRandom{});
  Send(c, JoinRandom{});

  std::vector<Got> got = Send(a, LeaveRoom{});
  EXPECT_TRUE(std::holds_alternative<LeftRoom>(got.back().message));
  for (ConnId other : {b, c}) {
    std::vector<ServerMessage> seen;
    for (const Got& g : got) {
      if (g.to == other) {
        seen.push_back(g.message);
      }
    }
    EXPECT_EQ(seen,
              (std::vector<ServerMessage>{PlayerLeft{1, LeaveCause::Left}, MasterChanged{2}}));
  }
  // The new master may close the room; the leaver is in no room.
  EXPECT_EQ(Only<Error>(Send(a, SetRoomState{false, false}), a).code, ErrorCode::NotInRoom);
  EXPECT_EQ(Receivers(Send(b, SetRoomState{false, false})), (std::vector<ConnId>{b, c}));

  // A disconnection is told as such; the last one out removes the room and its name.
  std::vector<Got> gone = Take(service.Disconnect(b, 0));
  ASSERT_EQ(gone.size(), 2u);
  EXPECT_EQ(gone[0].message, ServerMessage{(PlayerLeft{2, LeaveCause::Disconnected})});
  EXPECT_EQ(gone[1].message, ServerMessage{MasterChanged{3}});
  EXPECT_EQ(service.RoomCount(), 1u);
  EXPECT_TRUE(Take(service.Disconnect(c, 0)).empty());
  EXPECT_EQ(service.RoomCount(), 0u);
  EXPECT_EQ(Only<Joined>(Send(a, CreateRoom{"R", 2, true, true}), a).actor, 1u);
}

TEST_F(RoomServiceTest, ActorNumbersAreNotReusedAndAFreedPlaceIsJoinable) {
  auto [a, b] = Match();
  Take(service.Disconnect(b, 0));
  const ConnId c = Connect("C", 0);
  EXPECT_EQ(Only<Joined>(Send(c, JoinRandom{}), c).actor, 3u);
}

TEST_F(RoomServiceTest, CallsReachTheirTargetsWithTheServerTime) {
  auto [a, b] = Match();
  // A second full room, so a call that leaked out of its own room would show up among the
  // receivers.
  Match("Room2");
  now = 5000;
  std::vector<Got> others = Send(a, Call{Target::Others, "RPC_ChangeTurnData", {}});
  EXPECT_EQ(Receivers(others), (std::vector<ConnId>{b}));
  EXPECT_EQ(Only<Relayed>(others, b), (Relayed{1, 5000, "RPC_ChangeTurnData", {}}));

  std::vector<Got> all =
      Send(b, Call{Target::AllViaServer, "RPC_PlaySounds", {true, false, false, true, false}});
  // AllViaServer includes the sender, and both copies carry the same time stamp.
  EXPECT_EQ(Receivers(all), (std::vector<ConnId>{a, b}));
  EXPECT_EQ(Only<Relayed>(all, a), Only<Relayed>(all, b));
  EXPECT_EQ(Only<Relayed>(all, a).sender, 2u);
}

// The service's ticks start the clocks of matches whose scenes never said
// so and let flags fall, each match at its own moment, which its moves move.
TEST_F(RoomServiceTest, EachMatchsClockActsOnTheTickItIsDue) {
  auto [a, b] = Match();  // paired at 1 s: its clock starts after the 15 s grace
  auto [c, d] = Match("Room2");
  now = 2000;  // both scenes are up: white's time runs from 2 s
  Send(c, Call{Target::Others, "RPC_ChangeTurnData", {}});
  Send(d, Call{Target::Others, "RPC_ChangeTurnData", {}});
  rules::Position p = rules::Position::Initial();
  const KnightShuffle line(p);
  now = 5000;
  Send(c, Call{Target::Others, "RPC_MoveOpponentpiece", MoveCallArgs(p, line.At(0))});

  // At each moment, whom the tick tells what; 3 s of lag quota come on top of
  // the 600 s a side.
  struct Step {
    std::int64_t at;
    std::vector<ConnId> told;
  };
  const Step steps[] = {
      {15999, {}},  {16000, {a, b}},   // the first match's clocks
      {607999, {}}, {608000, {c, d}},  // black of the second, on the move since 5 s, flags
      {618999, {}}, {619000, {a, b}},  // white of the first flags
      {700000, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at);
    now = step.at;
    const std::vector<Got> got = Take(service.Tick(now));
    EXPECT_EQ(Receivers(got), step.told);
    if (step.at == 608000) {
      EXPECT_EQ(Only<MatchEnded>(got, c), (MatchEnded{1, Verdict::TimeOut, 597000, 0}));
    } else if (step.at == 619000) {
      EXPECT_EQ(Only<MatchEnded>(got, a), (MatchEnded{2, Verdict::TimeOut, 0, 600000}));
    }
  }
}

// Numbered moves: each is answered with Ack; a number the service has
// already taken is answered again but neither judged (it would be out of
// turn) nor relayed; one that skips a move is refused and changes nothing.
// Unnumbered moves (an older game) still count among the sender's.
TEST_F(RoomServiceTest, NumberedMovesAreAcknowledgedOnceJudgedAndRepeatsDropped) {
  auto [a, b] = Match();
  rules::Position p = rules::Position::Initial();
  const KnightShuffle line(p);
  const auto move = [&](std::size_t ply, std::optional<std::uint32_t> seq) {
    return Call{Target::Others, "RPC_MoveOpponentpiece", MoveCallArgs(p, line.At(ply)), seq};
  };

  const Call white1 = move(0, 1);
  std::vector<Got> got = Send(a, white1);
  EXPECT_EQ(First<Relayed>(got, b)->args, white1.args);
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[1].to, a);
  EXPECT_EQ(got[1].message, ServerMessage{Ack{1}}) << "answered right after the relay";

  got = Send(a, white1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].to, a);
  EXPECT_EQ(got[0].message, ServerMessage{Ack{1}});

  const Call black1 = move(1, 1);
  for (std::uint32_t wrong : {2u, 0xFFFFFFFFu}) {  // the fixture closes at a third violation
    Call skipping = black1;
    skipping.seq = wrong;
    got = Send(b, skipping);
    ASSERT_EQ(got.size(), 1u) << wrong;
    EXPECT_EQ(got[0].message, ServerMessage{(Error{ErrorCode::BadSequence, 6})}) << wrong;
  }
  got = Send(b, black1);
  EXPECT_EQ(First<Relayed>(got, a)->args, black1.args);
  EXPECT_EQ(First<Ack>(got, b), Ack{1});

  // White's second move goes unnumbered, as an older game sends it: no Ack,
  // but it counts.
  got = Send(a, move(2, std::nullopt));
  EXPECT_TRUE(First<Relayed>(got, b));
  EXPECT_FALSE(First<Ack>(got, a));
  EXPECT_EQ(First<Ack>(Send(b, move(3, 2)), b), Ack{2});
  Call white3 = move(4, 2);
  got = Send(a, white3);
  EXPECT_EQ(First<Ack>(got, a), Ack{2});
  EXPECT_FALSE(First<Relayed>(got, b));
  white3.seq = 3;
  got = Send(a, white3);
  EXPECT_EQ(First<Ack>(got, a), Ack{3});
  EXPECT_EQ(First<Relayed>(got, b)->args, white3.args);
  EXPECT_EQ(service.RoomOf(a)->GetMatch()->Moves().size(), 5u);
  EXPECT_FALSE(service.RoomOf(a)->GetMatch()->Over());
}

// The stamp is the low 32 bits of the clock read as a signed number: 2^31 - 1 stays 2147483647,
// 2^31 becomes -2147483648, 2^32 - 1 becomes -1 and 2^32 + 7 becomes 7.
TEST_F(RoomServiceTest, TheServerTimeWrapsAt32Bits) {
  auto [a, b] = Match();
  const std::int64_t wrap = std::int64_t{1} << 32;
  const std::int64_t times[] = {(std::int64_t{1} << 31) - 1, std::int64_t{1} << 31, wrap - 1,
                                wrap + 7};
  const std::int32_t stamps[] = {2147483647, -2147483648, -1, 7};
  for (int i = 0; i < 4; ++i) {
    now = times[i];
    EXPECT_EQ(Only<Relayed>(Send(a, Call{Target::Others, "RPC_ChangeTurnData", {}}), b).serverTime,
              stamps[i]);
    EXPECT_EQ(Only<Time>(Send(a, GetTime{9}), a), (Time{9, stamps[i]}));
  }
}

TEST_F(RoomServiceTest, APlayerUpdateReachesTheRoom) {
  auto [a, b] = Match();
  std::vector<Got> got = Send(b, SetPlayer{"Bobby", {{"AX", 2}}});
  EXPECT_EQ(Only<PlayerUpdated>(got, a).player, (PlayerInfo{2, "Bobby", {{"AX", 2}}}));
}

// Hostile requests: each is answered with its error, touches no room, and
// relays nothing to anyone.
TEST_F(RoomServiceTest, HostileMessagesAreRefused) {
  struct Case {
    const char* what;
    Bytes bytes;
    bool inRoom;
    Error error;
  };
  auto enc = [](const ClientMessage& m) { return Encode(m); };
  const Value::Array sounds = {true, true, true, true, true};
  // A call whose target is 256 (uint 16) instead of a fixint.
  Bytes wideTarget = enc(Call{Target::Others, "RPC_PlaySounds", sounds});
  wideTarget.erase(wideTarget.begin() + 2);
  wideTarget.insert(wideTarget.begin() + 2, {0xcd, 0x01, 0x00});
  const std::vector<Case> cases = {
      {"garbage bytes", {0xde, 0xad, 0xbe, 0xef}, true, {ErrorCode::Malformed, 0}},
      {"unknown kind", {0x91, 0x3f}, true, {ErrorCode::UnknownKind, 63}},
      {"server kind", Bytes{0x91, 0x49}, true, {ErrorCode::UnknownKind, 73}},
      {"call with wrong types",
       enc(Call{Target::Others, "RPC_PlaySounds", {1, 2, 3, 4, 5}}),
       true,
       {ErrorCode::BadArguments, 6}},
      {"call of another method",
       enc(Call{Target::Others, "RPC_SetCoins", {}}),
       true,
       {ErrorCode::UnknownMethod, 6}},
      {"call to an unknown target",
       enc(Call{static_cast<Target>(9), "RPC_PlaySounds", sounds}),
       true,
       {ErrorCode::BadTarget, 6}},
      {"call outside a room",
       enc(Call{Target::Others, "RPC_PlaySounds", sounds}),
       false,
       {ErrorCode::NotInRoom, 6}},
      {"leave outside a room", enc(LeaveRoom{}), false, {ErrorCode::NotInRoom, 4}},
      {"second room", enc(CreateRoom{"Other", 2, true, true}), true, {ErrorCode::AlreadyInRoom, 3}},
      {"second join", enc(JoinRandom{}), true, {ErrorCode::AlreadyInRoom, 2}},
      {"nick with escapes", enc(SetPlayer{"\x1b[31mAnn", {}}), true, {ErrorCode::BadNick, 1}},
      {"nick too long", enc(SetPlayer{std::string(65, 'n'), {}}), true, {ErrorCode::BadNick, 1}},
      {"avatar not a byte",
       enc(SetPlayer{"Ann", {{"AX", 1000}}}),
       true,
       {ErrorCode::BadProperties, 1}},
      {"room of no places",
       enc(CreateRoom{"R", 0, true, true}),
       false,
       {ErrorCode::BadRoomOptions, 3}},
      {"kind above a byte", {0x91, 0xcd, 0x01, 0x00}, true, {ErrorCode::UnknownKind, 0}},
      {"target above a byte", wideTarget, true, {ErrorCode::BadTarget, 6}},
      {"property text that is not UTF-8",
       enc(SetPlayer{"Ann", {{"AX", 1}, {"City", std::string("Z\xfcrich")}}}),
       true,
       {ErrorCode::BadProperties, 1}},
      {"room name with a newline",
       enc(CreateRoom{"R\n", 2, true, true}),
       false,
       {ErrorCode::BadRoomOptions, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto [a, b] = Match("Room" + std::to_string(nextConn));
    const ConnId x = Connect("X", 0);
    if (c.inRoom) {
      Send(b, LeaveRoom{});
      Send(x, JoinRandom{});
      ASSERT_EQ(service.RoomOf(x), service.RoomOf(a));
    }
    const Room* before = service.RoomOf(x);
    std::vector<Got> got = SendRaw(x, c.bytes);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].to, x);
    EXPECT_EQ(std::get<Error>(got[0].message), c.error);
    EXPECT_EQ(service.RoomOf(x), before);
    EXPECT_TRUE(closes.empty());
  }
}

// A connection that starts to close (a keep-alive timeout, a slow reader)
// leaves its room at once, not when the closing handshake ends: the other
// player hears it now, and nobody is paired into the dead player's place.
TEST_F(RoomServiceTest, AClosingPlayerLeavesItsRoomWhenTheCloseStarts) {
  auto [a, b] = Match();
  const std::vector<Got> got = Take(service.Closing(b, now, false));
  ASSERT_EQ(got.size(), 3u);
  // The verdict goes to both, the closing one's copy to nobody who reads it.
  EXPECT_EQ(got[0].message, ServerMessage{(MatchEnded{1, Verdict::Left, 600000, 600000})});
  EXPECT_EQ(got[2].to, a);
  EXPECT_EQ(got[2].message, ServerMessage{(PlayerLeft{2, LeaveCause::Disconnected})});
  EXPECT_EQ(service.RoomOf(a)->Members().size(), 1u);
  EXPECT_EQ(service.RoomOf(b), nullptr);
  EXPECT_TRUE(Send(b, Sounds()).empty()) << "nothing more is read from a closing connection";
  EXPECT_TRUE(Take(service.Disconnect(b, now)).empty()) << "and it leaves only once";
}

TEST_F(RoomServiceTest, TextFramesAreMalformed) {
  const ConnId a = Connect("A", 0);
  std::vector<Got> got = SendRaw(a, Encode(ClientMessage{GetTime{1}}), /*binary=*/false);
  EXPECT_EQ(Only<Error>(got, a), (Error{ErrorCode::Malformed, 0}));
}

TEST_F(RoomServiceTest, RepeatedViolationsCloseTheConnectionAndNothingMoreIsHeard) {
  auto [a, b] = Match();
  // Two violations, one short of the limit.
  for (int i = 0; i < 2; ++i) {
    SendRaw(a, {0xc1});
  }
  EXPECT_TRUE(closes.empty());
  // Honest refusals do not count.
  const ConnId c = Connect("C", 0);
  // Five refusals for want of a room are more than the limit of three, and still the connection
  // stays open.
  for (int i = 0; i < 5; ++i) {
    Send(c, JoinRandom{});
  }
  EXPECT_TRUE(closes.empty());

  SendRaw(a, {0xc1});
  ASSERT_EQ(closes.size(), 1u);
  EXPECT_EQ(closes[0].who, a);
  EXPECT_EQ(closes[0].code, CloseCode::TooManyViolations);
  // The service ignores the connection once it has asked for the close, even for a valid call and
  // before any Disconnect.
  EXPECT_TRUE(Send(a, Call{Target::Others, "RPC_ChangeTurnData", {}}).empty());
  // The log names the peer and the rule, never the bytes.
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "violation: malformed from 10.0.0.1:5000 (connection 1, 3 of 3)"),
            log.end());
}

TEST_F(RoomServiceTest, AFloodIsRateLimited) {
  auto [a, b] = Match();
  int relayed = 0;
  int limited = 0;
  for (int i = 0; i < 40 && closes.empty(); ++i) {
    for (const Got& g : Send(a, Sounds())) {
      relayed += std::holds_alternative<Relayed>(g.message);
      limited += std::holds_alternative<Error>(g.message);
    }
  }
  // The SetPlayer and CreateRoom of the set-up spent two of the 20.
  EXPECT_EQ(relayed, 18);
  EXPECT_EQ(limited, 3);
  ASSERT_EQ(closes.size(), 1u);

  // At the steady rate a player is never limited.
  closes.clear();
  for (int i = 0; i < 100; ++i) {
    now += 100;
    EXPECT_EQ(Only<Relayed>(Send(b, Sounds()), a).sender, 2u);
  }
  EXPECT_TRUE(closes.empty());
}

TEST_F(RoomServiceTest, ShutdownClosesEveryConnectionAndRoom) {
  Match();
  Connect("Lonely", 0);
  Actions out = service.Shutdown();
  // The two players of the match and Lonely, who is in no room.
  EXPECT_EQ(out.closes.size(), 3u);
  for (const Actions::Close& c : out.closes) {
    EXPECT_EQ(c.code, CloseCode::GoingAway);
  }
  EXPECT_EQ(service.RoomCount(), 0u);
  EXPECT_EQ(service.ConnectionCount(), 0u);
}

// A room for a friend: made with a code, never found at random, joined by the
// code, and then an ordinary judged match.
TEST_F(RoomServiceTest, AFriendJoinsAPrivateRoomByItsCodeAndTheirMatchIsJudged) {
  const ConnId ann = Connect("Ann", 1);
  const std::vector<Got> made = Send(ann, CreatePrivate{"Room1"});
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(std::get<Joined>(made[0].message),
            (Joined{"Room1", 1, 1, 2, true, false, {{1, "Ann", {{"AX", 1}}}}}));
  const std::string code = std::get<RoomCode>(made[1].message).code;
  EXPECT_TRUE(RoomCodes::IsCode(code)) << code;
  for (const std::string& line : log) {
    EXPECT_EQ(line.find(code), std::string::npos) << line;
  }

  // Random matchmaking never finds it, even once its master lists it.
  const ConnId cid = Connect("Cid", 0);
  EXPECT_EQ(Only<Error>(Send(cid, JoinRandom{}), cid).code, ErrorCode::NoRoom);
  Send(ann, SetRoomState{true, true});
  EXPECT_EQ(Only<Error>(Send(cid, JoinRandom{}), cid).code, ErrorCode::NoRoom);
  EXPECT_EQ(Only<Joined>(Send(cid, JoinOrCreate{CreateRoom{"Room2", 2, true, true}}), cid).actor,
            1u);

  const ConnId bob = Connect("Bob", 4);
  const std::vector<Got> join = Send(bob, JoinPrivate{code});
  const Joined joined = Only<Joined>(join, bob);
  EXPECT_EQ(joined.actor, 2u);
  EXPECT_EQ(joined.master, 1u);
  EXPECT_EQ(Only<PlayerEntered>(join, ann).player, (PlayerInfo{2, "Bob", {{"AX", 4}}}));

  rules::Position p = rules::Position::Initial();
  const KnightShuffle line(p);
  const std::vector<Got> move =
      Send(ann, Call{Target::Others, "RPC_MoveOpponentpiece", MoveCallArgs(p, line.At(0))});
  // Relayed to Bob, and both hear the clocks of black's turn.
  ASSERT_EQ(move.size(), 3u);
  EXPECT_EQ(move[0].to, bob);
  EXPECT_EQ(std::get<Relayed>(move[0].message).sender, 1u);
  EXPECT_EQ(std::get<Clocks>(move[1].message).toMove, 2u);
  EXPECT_EQ(Receivers(move), (std::vector<ConnId>{ann, bob, bob}));

  // The room filled: its code lets nobody else in.
  const ConnId dee = Connect("Dee", 0);
  EXPECT_EQ(Only<Error>(Send(dee, JoinPrivate{code}), dee),
            (Error{ErrorCode::UnknownCode, static_cast<std::uint8_t>(Kind::JoinPrivate)}));
}

TEST_F(RoomServiceTest, WrongCodesAreFewAndThenEvenTheRightOneIsRefused) {
  const ConnId ann = Connect("Ann", 1);
  const std::string code = std::get<RoomCode>(Send(ann, CreatePrivate{"Room1"})[1].message).code;
  const std::string wrong = code[0] == 'A' ? "CCCCCC" : "AAAAAA";
  const ConnId eve = Connect("Eve", 0);
  // Not a code's form at all: a violation (three close this connection).
  EXPECT_EQ(Only<Error>(Send(eve, JoinPrivate{"K7M2P0"}), eve).code, ErrorCode::BadCode);
  EXPECT_EQ(Only<Error>(Send(eve, JoinPrivate{"k7m2px"}), eve).code, ErrorCode::BadCode);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Only<Error>(Send(eve, JoinPrivate{wrong}), eve).code, ErrorCode::UnknownCode);
  }
  EXPECT_EQ(Only<Error>(Send(eve, JoinPrivate{code}), eve).code, ErrorCode::TooManyGuesses);
  EXPECT_TRUE(closes.empty()) << "a mistyped code is no violation";
  EXPECT_EQ(service.RoomOf(ann)->Members().size(), 1u);

  // Another connection's guesses are its own.
  const ConnId bob = Connect("Bob", 4);
  EXPECT_EQ(Only<Error>(Send(bob, JoinPrivate{wrong}), bob).code, ErrorCode::UnknownCode);
  EXPECT_EQ(Only<Joined>(Send(bob, JoinPrivate{code}), bob).actor, 2u);
  EXPECT_EQ(Only<Error>(Send(bob, CreatePrivate{"Room2"}), bob).code, ErrorCode::AlreadyInRoom);
}

TEST_F(RoomServiceTest, ACodeIsForgottenWhenItsCreatorLeaves) {
  const ConnId bob = Connect("Bob", 4);
  for (const bool disconnects : {false, true}) {
    SCOPED_TRACE(disconnects ? "disconnected" : "left");
    const ConnId ann = Connect("Ann", 1);
    const std::string code = std::get<RoomCode>(Send(ann, CreatePrivate{"Room1"})[1].message).code;
    if (disconnects) {
      Take(service.Disconnect(ann, now));
    } else {
      Send(ann, LeaveRoom{});
    }
    EXPECT_EQ(service.RoomCount(), 0u);
    EXPECT_EQ(Only<Error>(Send(bob, JoinPrivate{code}), bob).code, ErrorCode::UnknownCode);
  }
}

}  // namespace
}  // namespace server
