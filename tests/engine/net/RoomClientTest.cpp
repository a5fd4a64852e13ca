// The room client against the real room service over loopback.
#include <gtest/gtest.h>

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>

#include "engine/net/RoomFixture.h"
#include "protocol/CallCatalogue.h"
#include "protocol/ServerTime.h"

namespace nettest {
namespace {

using engine::CallTarget;
using engine::ConnectionState;
using engine::DisconnectCause;
using protocol::Value;

const protocol::Value* Avatar(const engine::RoomPlayer& p) {
  return protocol::FindProperty(p.properties, "AX");
}

class RoomClientTest : public RoomTest {
 protected:
  LiveRooms rooms;

  // Ann creates "Room1" and Bob joins it at random, as the game pairs two phones.
  // In a room of `places`: two is a match the service judges, more is a
  // room whose calls it relays as they are.
  void Pair(Peer& ann, Peer& bob, std::uint32_t places = 2) {
    ASSERT_TRUE(ann.client.JoinRandomRoom());
    ASSERT_TRUE(TickUntil([&] { return ann.events.Saw("join failed no open room"); }));
    ASSERT_TRUE(ann.client.CreateRoom("Room1", {places, true, true}));
    ASSERT_TRUE(TickUntil([&] { return ann.events.Saw("joined"); }));
    ASSERT_TRUE(bob.client.JoinRandomRoom());
    ASSERT_TRUE(
        TickUntil([&] { return bob.events.Saw("joined") && ann.events.entered.size() == 1; }));
  }
};

TEST_F(RoomClientTest, TwoClientsMeetAsCreatorAndJoinerAndSeeEachOthersNameAndAvatar) {
  auto ann = Connected(rooms.Url(), "Ann", 3);
  auto bob = Connected(rooms.Url(), "Bob", 4);
  EXPECT_EQ(ann->events.events, (std::vector<std::string>{"connected", "master"}));
  EXPECT_TRUE(ann->client.IsConnectedAndReady());

  // What the joiner's handler can read the moment it hears it joined.
  std::string seenMaster;
  bob->events.onJoined = [&] {
    seenMaster = bob->client.MasterClient() ? bob->client.MasterClient()->nick : "none";
  };
  Pair(*ann, *bob);
  EXPECT_EQ(ann->events.events,
            (std::vector<std::string>{"connected", "master", "join failed no open room", "created",
                                      "joined", "entered 2 Bob"}));
  EXPECT_EQ(seenMaster, "Ann");

  EXPECT_TRUE(ann->client.IsMasterClient());
  EXPECT_FALSE(bob->client.IsMasterClient());
  EXPECT_EQ(ann->client.LocalActor(), 1u);
  EXPECT_EQ(bob->client.LocalActor(), 2u);
  EXPECT_EQ(bob->client.CurrentRoom()->name, "Room1");
  EXPECT_EQ(bob->client.CurrentRoom()->maxPlayers, 2u);
  ASSERT_EQ(bob->client.Players().size(), 2u);
  EXPECT_TRUE(bob->client.Players()[1].isLocal);
  const engine::RoomPlayer* annSeenByBob = bob->client.MasterClient();
  ASSERT_NE(annSeenByBob, nullptr);
  EXPECT_EQ(annSeenByBob->actor, 1u);
  EXPECT_EQ(annSeenByBob->nick, "Ann");
  EXPECT_EQ(*Avatar(*annSeenByBob), Value{3});
  const engine::RoomPlayer& bobSeenByAnn = ann->events.entered.at(0);
  EXPECT_EQ(*Avatar(bobSeenByAnn), Value{4});
  EXPECT_EQ(ann->client.Player(2)->nick, "Bob");

  // The master closes and hides the room: a third client's random join fails.
  EXPECT_FALSE(bob->client.SetRoomState(false, false)) << "only the master may";
  ASSERT_TRUE(ann->client.SetRoomState(false, false));
  ASSERT_TRUE(TickUntil([&] {
    return ann->events.Saw("room closed hidden") && bob->events.Saw("room closed hidden");
  }));
  EXPECT_FALSE(bob->client.CurrentRoom()->open);
  auto cid = Connected(rooms.Url(), "Cid", 0);
  ASSERT_TRUE(cid->client.JoinRandomRoom());
  ASSERT_TRUE(TickUntil([&] { return cid->events.Saw("join failed no open room"); }));
  EXPECT_EQ(cid->client.state(), ConnectionState::Connected);

  // A nick or avatar changed in the room reaches the other player.
  ASSERT_TRUE(bob->client.SetNickName("Bobby"));
  ASSERT_TRUE(bob->client.SetCustomProperties({{"AX", Value{5}}}));
  ASSERT_TRUE(TickUntil([&] { return ann->events.Count("updated 2 Bobby") == 2; }));
  EXPECT_EQ(*Avatar(*ann->client.Player(2)), Value{5});
  EXPECT_EQ(bob->client.LocalPlayer()->nick, "Bobby");
}

TEST_F(RoomClientTest, JoinOrCreateCreatesTheFirstRoomAndJoinsTheSecondSearcherToIt) {
  auto ann = Connected(rooms.Url(), "Ann", 1);
  auto bob = Connected(rooms.Url(), "Bob", 2);
  ASSERT_TRUE(ann->client.JoinOrCreateRoom("RoomA", {}));
  ASSERT_TRUE(TickUntil([&] { return ann->events.Saw("joined"); }));
  ASSERT_TRUE(bob->client.JoinOrCreateRoom("RoomB", {}));
  ASSERT_TRUE(TickUntil([&] { return bob->events.Saw("joined"); }));
  EXPECT_TRUE(ann->events.Saw("created"));
  EXPECT_FALSE(bob->events.Saw("created"));
  EXPECT_EQ(bob->client.CurrentRoom()->name, "RoomA");
  EXPECT_EQ(bob->client.LocalActor(), 2u);
}

// The game's calls, each sent by Ann with every target: who hears it, and
// that the arguments arrive exactly as sent. A room of three holds no match;
// the service's judging of moves has tests of its own.
TEST_F(RoomClientTest, EachCallKindReachesItsTargetsWithItsArguments) {
  auto ann = Connected(rooms.Url(), "Ann", 1);
  auto bob = Connected(rooms.Url(), "Bob", 4);
  Pair(*ann, *bob, 3);
  struct Case {
    std::string_view method;
    Value::Array args;
  };
  const std::vector<Case> calls = {
      {protocol::CallCatalogue::kPlaySounds, {true, false, false, true, false}},
      {protocol::CallCatalogue::kChangeTurnData, {}},
      {protocol::CallCatalogue::kInstantGameOver, {"Ann", 1}},
  };
  struct Target {
    CallTarget target;
    bool senderHears;
  };
  const Target targets[] = {
      {CallTarget::Others, false}, {CallTarget::All, true}, {CallTarget::AllViaServer, true}};
  for (const Target& t : targets) {
    for (const Case& c : calls) {
      SCOPED_TRACE(std::string(c.method) + " target " + std::to_string(static_cast<int>(t.target)));
      ann->events.calls.clear();
      bob->events.calls.clear();
      ASSERT_TRUE(ann->client.Call(std::string(c.method), c.args, t.target));
      ASSERT_TRUE(TickUntil([&] {
        return !bob->events.calls.empty() && (!t.senderHears || !ann->events.calls.empty());
      }));
      // One frame more: nothing else may come.
      std::this_thread::sleep_for(Ms(30));
      Frame();
      ASSERT_EQ(bob->events.calls.size(), 1u);
      EXPECT_EQ(bob->events.calls[0].method, c.method);
      EXPECT_EQ(bob->events.calls[0].args, c.args);
      EXPECT_EQ(bob->events.calls[0].sender, 1u);
      ASSERT_EQ(ann->events.calls.size(), t.senderHears ? 1u : 0u);
      if (t.senderHears) {
        EXPECT_EQ(ann->events.calls[0].args, c.args);
        EXPECT_EQ(ann->events.calls[0].sender, 1u);
      }
      if (t.target == CallTarget::AllViaServer) {
        EXPECT_EQ(ann->events.calls[0].serverTime, bob->events.calls[0].serverTime)
            << "one relay, one stamp for every receiver";
      }
    }
  }
}

TEST_F(RoomClientTest, CallsTheServiceWouldRefuseAreRefusedHereAndSendNothing) {
  auto ann = Connected(rooms.Url(), "Ann", 1);
  EXPECT_FALSE(ann->client.Call("RPC_PlaySounds", {true, true, true, true, true}, CallTarget::All))
      << "outside a room";
  auto bob = Connected(rooms.Url(), "Bob", 4);
  Pair(*ann, *bob);
  EXPECT_FALSE(ann->client.Call("Shutdown", {}, CallTarget::Others));
  EXPECT_FALSE(ann->client.Call("RPC_PlaySounds", {true}, CallTarget::All));
  EXPECT_FALSE(ann->client.Call("RPC_InstantGameOver", {"Ann\n", 1}, CallTarget::Others));
  ASSERT_TRUE(ann->client.Call("RPC_ChangeTurnData", {}, CallTarget::Others));
  ASSERT_TRUE(TickUntil([&] { return !bob->events.calls.empty(); }));
  EXPECT_EQ(bob->events.calls.size(), 1u);
  EXPECT_EQ(bob->events.calls[0].method, "RPC_ChangeTurnData");
  EXPECT_EQ(ann->events.Count("refused"), 0);
}

TEST_F(RoomClientTest, TheStayerSeesALeaveThenADroppedConnectionAndBecomesMaster) {
  auto ann = Connected(rooms.Url(), "Ann", 1);
  auto bob = Connected(rooms.Url(), "Bob", 4);
  Pair(*ann, *bob);

  ASSERT_TRUE(bob->client.LeaveRoom());
  EXPECT_EQ(bob->client.state(), ConnectionState::Leaving);
  EXPECT_EQ(bob->client.CurrentRoom(), nullptr);
  ASSERT_TRUE(
      TickUntil([&] { return ann->events.Saw("left 2 Bob") && bob->events.Saw("left room"); }));
  EXPECT_EQ(bob->client.state(), ConnectionState::Connected);
  EXPECT_EQ(ann->client.Players().size(), 1u);

  // Bob comes back at random; then Ann, the master, drops off the network.
  ASSERT_TRUE(bob->client.JoinRandomRoom());
  ASSERT_TRUE(TickUntil([&] { return ann->events.Saw("entered 3 Bob"); }));
  ann->client.Disconnect();
  EXPECT_EQ(ann->client.state(), ConnectionState::Disconnecting);
  ASSERT_TRUE(TickUntil([&] {
    return bob->events.Saw("dropped 1 Ann") && bob->events.Saw("master is 3 Bob") &&
           ann->events.Saw("disconnected");
  }));
  EXPECT_EQ(ann->events.cause, DisconnectCause::ClientDisconnect);
  EXPECT_EQ(ann->client.state(), ConnectionState::Disconnected);
  EXPECT_TRUE(bob->client.IsMasterClient());
  EXPECT_EQ(ann->events.Count("disconnected"), 1);

  // The next connect works as the first did.
  ann->events.events.clear();
  ASSERT_TRUE(ann->client.Connect());
  ASSERT_TRUE(TickUntil([&] { return ann->events.Saw("master"); }));
  ASSERT_TRUE(ann->client.JoinRandomRoom());
  ASSERT_TRUE(TickUntil([&] { return ann->events.Saw("joined"); }));
  EXPECT_EQ(ann->client.LocalActor(), 4u);

  // Bob's game goes away without a closing word (the process ends): the
  // socket just drops, and Ann sees him dropped.
  bob.reset();
  ASSERT_TRUE(TickUntil([&] { return ann->events.Saw("dropped 3 Bob"); }));
  EXPECT_TRUE(ann->client.IsMasterClient());
  EXPECT_EQ(ann->client.Players().size(), 1u);
}

TEST_F(RoomClientTest, EventsArriveOnlyWhenTheMainThreadPumps) {
  auto ann = Connected(rooms.Url(), "Ann", 1);
  auto bob = Connected(rooms.Url(), "Bob", 4);
  Pair(*ann, *bob);
  ASSERT_TRUE(bob->client.Call("RPC_ChangeTurnData", {}, CallTarget::AllViaServer));
  ASSERT_TRUE(
      bob->client.Call("RPC_PlaySounds", {true, false, false, false, false}, CallTarget::All));
  // The local copy of an All call waits for the pump too.
  EXPECT_TRUE(bob->events.calls.empty());
  std::this_thread::sleep_for(Ms(300));
  EXPECT_TRUE(ann->events.calls.empty());
  EXPECT_TRUE(bob->events.calls.empty());
  ASSERT_TRUE(
      TickUntil([&] { return ann->events.calls.size() == 2 && bob->events.calls.size() == 2; }));
  EXPECT_EQ(ann->events.calls[0].method, "RPC_ChangeTurnData") << "in the order they were sent";
}

TEST_F(RoomClientTest, ServerTimeAdvancesWithTheEngineClockBetweenMessagesAndNeverGoesBack) {
  auto ann = Connected(rooms.Url(), "Ann", 1);
  auto bob = Connected(rooms.Url(), "Bob", 4);
  Pair(*ann, *bob);
  std::int32_t last = ann->client.ServerTimestamp();
  // Frames on the real clock (as the game runs), then 1/60 s frames as fast
  // as they go (a stepped clock racing ahead of the server's).
  for (const bool paced : {true, false}) {
    SCOPED_TRACE(paced ? "paced" : "racing");
    const std::int32_t first = last;
    const auto realStart = std::chrono::steady_clock::now();
    for (int i = 0; i < 60; ++i) {
      if (i % 10 == 0) {
        ASSERT_TRUE(bob->client.Call("RPC_ChangeTurnData", {}, CallTarget::AllViaServer));
      }
      if (paced) {
        std::this_thread::sleep_for(Ms(17));
        RealFrame();
      } else {
        Frame();
      }
      const std::int32_t now = ann->client.ServerTimestamp();
      EXPECT_GE(protocol::ServerTimeSpan(now, last), 0) << "frame " << i;
      last = now;
    }
    const auto realMs =
        std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - realStart).count();
    const std::int32_t moved = protocol::ServerTimeSpan(last, first);
    if (paced) {
      // It moved on with the frames, between the stamps as well. A loaded
      // machine delays the time answers and so the corrections; the slack
      // stays below the nine frames an estimate frozen between stamps lags.
      const long slack = std::max<long>(60, static_cast<long>(realMs) / 10);
      EXPECT_GE(moved, realMs - slack);
      EXPECT_LE(moved, realMs + slack);
    } else {
      // Ahead of the server it holds rather than run off: both phones keep
      // one time. It moves no further than the frames' second, or the
      // server's own time where a slow machine took longer over them (a
      // correction may land up to half a round trip, a few ms, ahead).
      EXPECT_LE(moved, std::max<long>(1000, static_cast<long>(realMs)) + 10);
    }
    // A call's stamp is the server's: never ahead of the receiver's estimate.
    ASSERT_FALSE(ann->events.calls.empty());
    EXPECT_LE(protocol::ServerTimeSpan(ann->events.calls.back().serverTime, last), 0);
  }
}

TEST_F(RoomClientTest, AClosedPortFailsPromptlyAndAnotherConnectMayFollow) {
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  engine::RoomUrl url = rooms.Url();
  url.port = probe.local_endpoint().port();
  probe.close();

  Peer peer(engine, url);
  ASSERT_TRUE(peer.client.Connect());
  EXPECT_FALSE(peer.client.Connect()) << "one attempt at a time";
  ASSERT_TRUE(TickUntil([&] { return peer.events.Saw("disconnected"); }, Ms(3000)));
  EXPECT_EQ(peer.events.events, (std::vector<std::string>{"disconnected"}));
  EXPECT_EQ(peer.events.cause, DisconnectCause::ConnectFailed);
  EXPECT_NE(peer.events.reason.find(url.ToString()), std::string::npos) << peer.events.reason;
  EXPECT_EQ(peer.client.state(), ConnectionState::Disconnected);
  EXPECT_FALSE(peer.client.JoinRandomRoom());

  peer.client.SetUrl(rooms.Url());
  ASSERT_TRUE(peer.client.Connect());
  ASSERT_TRUE(TickUntil([&] { return peer.events.Saw("master"); }));
}

// The waiting room's exit and Play again at once: the old connection's end
// comes first, then the new one, and nothing of the old one after.
TEST_F(RoomClientTest, AConnectRightAfterADisconnectTellsTheOldEndThenConnectsAnew) {
  auto ann = Connected(rooms.Url(), "Ann", 1);
  ASSERT_TRUE(ann->client.JoinOrCreateRoom("RoomA", {}));
  ASSERT_TRUE(TickUntil([&] { return ann->events.Saw("joined"); }));
  ann->events.events.clear();
  ann->client.Disconnect();
  ASSERT_TRUE(ann->client.Connect());
  ASSERT_TRUE(TickUntil([&] { return ann->events.Saw("master"); }));
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(Ms(5));
    Frame();
  }
  EXPECT_EQ(ann->events.events, (std::vector<std::string>{"disconnected", "connected", "master"}));
  EXPECT_EQ(ann->events.cause, DisconnectCause::ClientDisconnect);
  ASSERT_TRUE(ann->client.JoinOrCreateRoom("RoomA", {}));
  ASSERT_TRUE(TickUntil([&] { return ann->events.Saw("created"); }))
      << "the old room went with the old connection";
}

TEST_F(RoomClientTest, DisconnectWhileConnectingEndsWithOneEventAndNothingElse) {
  Peer peer(engine, rooms.Url());
  ASSERT_TRUE(peer.client.Connect());
  peer.client.Disconnect();
  ASSERT_TRUE(TickUntil([&] { return peer.events.Saw("disconnected"); }));
  for (int i = 0; i < 20; ++i) {
    std::this_thread::sleep_for(Ms(5));
    Frame();
  }
  EXPECT_EQ(peer.events.events, (std::vector<std::string>{"disconnected"}));
  EXPECT_EQ(peer.events.cause, DisconnectCause::ClientDisconnect);
}

}  // namespace
}  // namespace nettest
