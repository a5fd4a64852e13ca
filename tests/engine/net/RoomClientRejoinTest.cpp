// The room client takes a dropped match seat back by itself: the real room
// service in memory, on a clock the test steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/net/RoomClient.h"
#include "protocol/CallCatalogue.h"
#include "rules/Position.h"
#include "support/MemoryRooms.h"
#include "support/MoveCallArgs.h"

namespace {

using engine::ConnectionState;
using engine::DisconnectCause;
using protocol::CallCatalogue;

struct Phone : engine::RoomListener {
  Phone(MemoryRooms& service, const std::string& name)
      : rooms(service), client(service.NewTransport(name)) {
    client.AddListener(*this);
    client.SetNickName(name);
    client.SetCustomProperties({{"AX", 1}});
  }
  ~Phone() override { client.RemoveListener(*this); }

  void Pump() { client.Pump(rooms.NowMs() * 1000); }
  void OnReconnecting() override { events.push_back("reconnecting"); }
  void OnRejoined(const protocol::Rejoined& r) override {
    events.push_back("rejoined " + std::to_string(r.moves.size()));
  }
  void OnDisconnected(DisconnectCause cause, const std::string&) override {
    events.push_back(std::string("disconnected ") + engine::DisconnectCauseName(cause));
  }
  void OnCall(const engine::RoomCall& call) override {
    if (call.method == CallCatalogue::kMoveOpponentpiece) {
      moves.push_back(call.args);
    }
  }
  void OnOtherMessage(std::span<const std::uint8_t>, const protocol::ServerMessage* m) override {
    if (const auto* away = m ? std::get_if<protocol::Away>(m) : nullptr) {
      events.push_back("away " + std::to_string(away->actor));
    } else if (const auto* back = m ? std::get_if<protocol::Back>(m) : nullptr) {
      events.push_back("back " + std::to_string(back->actor));
    }
  }

  MemoryRooms& rooms;
  engine::RoomClient client;
  std::vector<std::string> events;
  std::vector<protocol::Value::Array> moves;
};

class RoomClientRejoinTest : public ::testing::Test {
 protected:
  static server::ServiceSettings Seats(std::int64_t ms) {
    server::ServiceSettings s;
    s.rejoinMs = ms;
    return s;
  }
  explicit RoomClientRejoinTest(std::int64_t seatMs = 10000) : rooms(1000, Seats(seatMs)) {
    ann.client.Connect();
    bob.client.Connect();
    Pump();
    ann.client.CreateRoom("Room1", {});
    Pump();
    bob.client.JoinRandomRoom();
    Pump();
  }
  void Pump() {
    for (int i = 0; i < 3; ++i) {
      ann.Pump();
      bob.Pump();
    }
  }
  // Time passes in steps of 50 ms; `each` after every step.
  template <class F>
  void Pass(double seconds, F&& each) {
    for (double t = 0; t < seconds - 1e-9; t += 0.05) {
      rooms.Advance(50);
      Pump();
      each();
    }
  }
  void Pass(double seconds) {
    Pass(seconds, [] {});
  }
  void Move(Phone& mover) {
    mover.client.Call(std::string(CallCatalogue::kMoveOpponentpiece),
                      MoveCallArgs(position, line.At(moves++)), engine::CallTarget::Others);
  }

  MemoryRooms rooms;
  Phone ann{rooms, "Ann"};
  Phone bob{rooms, "Bob"};
  rules::Position position = rules::Position::Initial();
  KnightShuffle line{rules::Position::Initial()};
  std::size_t moves = 0;
};

// A move that went into the dying connection is sent again once the seat is
// back, and the other player sees it once; the other player heard the drop.
TEST_F(RoomClientRejoinTest, TheSeatIsTakenBackAndAMoveLostInTheDropIsSentAgain) {
  ASSERT_TRUE(ann.client.seat());
  Move(ann);
  Pump();
  ASSERT_EQ(bob.moves.size(), 1u);
  Move(bob);
  Move(ann);
  Pump();
  rooms.Drop("Bob");
  Move(bob);  // before the client has heard of the drop: lost on the way
  Pump();
  EXPECT_EQ(bob.client.state(), ConnectionState::Rejoining);
  EXPECT_EQ(bob.events, std::vector<std::string>{"reconnecting"});
  Pass(0.6);
  EXPECT_TRUE(bob.client.InRoom());
  EXPECT_EQ(bob.client.LocalActor(), 2u);
  EXPECT_EQ(bob.events, (std::vector<std::string>{"reconnecting", "rejoined 3"}));
  EXPECT_EQ(ann.moves.size(), 2u) << "the lost move arrived, once";
  EXPECT_EQ(ann.events, (std::vector<std::string>{"away 2", "back 2"}));
  // Play goes on over the new connection.
  Move(ann);
  Pump();
  EXPECT_EQ(bob.moves.size(), 3u);
}

// A long match's moves come in more than one message: play goes on only
// once all of them are in, and no move is sent twice.
TEST_F(RoomClientRejoinTest, ALongMatchsMovesAllArriveBeforePlayGoesOn) {
  for (int ply = 0; ply < 40; ++ply) {
    Move(ply % 2 == 0 ? ann : bob);
    Pump();
  }
  rooms.Drop("Bob");
  Pump();
  Pass(0.6);
  EXPECT_EQ(bob.events, (std::vector<std::string>{"reconnecting", "rejoined 40"}));
  Move(ann);
  Pump();
  Move(bob);
  Pump();
  EXPECT_EQ(ann.moves.size(), 21u);
  EXPECT_EQ(bob.moves.size(), 21u);
  const server::Room* room = rooms.service().RoomOf(rooms.ConnOf("Ann"));
  ASSERT_NE(room, nullptr);
  EXPECT_FALSE(room->GetMatch()->Over()) << "no move was refused";
}

// The service cannot be reached: tries after 0.5, 1, 2 and 4 s more, until
// the seat's time (10 s here) is over; then the connection is lost for good.
TEST_F(RoomClientRejoinTest, TriesAgainWithGrowingWaitsUntilTheSeatsTimeIsOver) {
  rooms.Unreachable("Bob", true);
  rooms.Drop("Bob");
  std::vector<double> tries;
  double t = 0;
  Pass(11, [&] {
    t += 0.05;
    while (static_cast<int>(tries.size()) < rooms.OpensOf("Bob") - 1) {
      tries.push_back(t);
    }
  });
  ASSERT_EQ(tries.size(), 4u);
  const double expected[] = {0.5, 1.5, 3.5, 7.5};
  for (std::size_t i = 0; i < tries.size(); ++i) {
    EXPECT_NEAR(tries[i], expected[i], 0.11) << "try " << i + 1;
  }
  EXPECT_EQ(bob.events, (std::vector<std::string>{"reconnecting", "disconnected connection lost"}));
  EXPECT_EQ(bob.client.state(), ConnectionState::Disconnected);
  EXPECT_FALSE(bob.client.seat());
}

// The player gives up while the client waits to try again: the end is told
// once, at the next pump, and no try follows.
TEST_F(RoomClientRejoinTest, ADisconnectWhileRejoiningEndsTheTries) {
  rooms.Unreachable("Bob", true);
  rooms.Drop("Bob");
  Pass(0.7);  // one try failed; the next waits
  const int opens = rooms.OpensOf("Bob");
  bob.client.Disconnect();
  EXPECT_EQ(bob.events, std::vector<std::string>{"reconnecting"}) << "nothing inside the call";
  Pass(5);
  EXPECT_EQ(bob.events,
            (std::vector<std::string>{"reconnecting", "disconnected disconnected by the game"}));
  EXPECT_EQ(rooms.OpensOf("Bob"), opens);
}

}  // namespace
