/*
 * Passes a player from one RoomService to another and checks the byte forms that travel between
 * processes. Both services share a matchmaker that remembers which process made each room. When a
 * place belongs to the other process, the asked service gives up the connection and returns a
 * Handover, which the test encodes, decodes and gives to the other service's Adopt. The codec test
 * then cuts and alters such encoded messages to see that they are refused.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "protocol/Codec.h"
#include "server/BridgeMessage.h"
#include "server/Handover.h"
#include "server/LocalMatchmaker.h"
#include "server/RoomService.h"

namespace server {
namespace {

using namespace protocol;

// One matchmaker for two room services, as Redis is for two processes: a
// place says which of them holds its room.
class SharedMatchmaker : public LocalMatchmaker {
 public:
  // The base class picks the room and this only fills in its process. The lookup relies on Create
  // having recorded the room.
  std::optional<Place> TakePlace() override {
    std::optional<Place> place = LocalMatchmaker::TakePlace();
    if (place) {
      place->process = owner[place->room];
    }
    return place;
  }
  bool Create(RoomId id, const std::string& name, std::uint32_t places, bool listed) override {
    owner[id] = creating;
    return LocalMatchmaker::Create(id, name, places, listed);
  }
  std::map<RoomId, std::uint32_t> owner;
  // Create is not told which process is calling, so this must be set before a request that may
  // make a room.
  std::uint32_t creating = 0;
};

ServiceSettings SettingsOf(std::uint32_t process) {
  ServiceSettings s;
  s.process = process;
  return s;
}

// Keeps the order of the sends, which the tests rely on, and expects each to decode, as the
// message is dereferenced unchecked.
std::vector<std::pair<ConnId, ServerMessage>> Sent(const Actions& actions) {
  std::vector<std::pair<ConnId, ServerMessage>> sent;
  for (const Actions::Send& s : actions.sends) {
    sent.emplace_back(s.to, *DecodeServer(*s.bytes).message);
  }
  return sent;
}

class HandoverTest : public ::testing::Test {
 protected:
  // Connection `id` of `service` with a name, greeted.
  void Connect(RoomService& service, ConnId id, const std::string& nick) {
    service.Connect(id, "10.0.0." + std::to_string(id) + ":4000", now);
    // The answer is dropped; the AX value of 3 is there to be found again after a handover.
    service.Receive(id, Encode(SetPlayer{nick, {{"AX", Value{3}}}}), true, now);
  }
  Actions Send(RoomService& service, std::uint32_t process, ConnId id, const ClientMessage& m) {
    // Set before Receive because a room is created within that call.
    matchmaker.creating = process;
    return service.Receive(id, Encode(m), true, now);
  }

  // Members are initialised in the order declared, so the matchmaker, log and logger must stand
  // above the services that are built from them.
  SharedMatchmaker matchmaker;
  std::vector<std::string> log;
  Logger logger = [this](std::string_view line) { log.emplace_back(line); };
  RoomService one{matchmaker, SettingsOf(1), logger};
  RoomService two{matchmaker, SettingsOf(2), logger};
  std::int64_t now = 1000;
};

TEST_F(HandoverTest, APlayerWhoseRoomLivesElsewhereIsHandedThereWithItsNameAndPlaysThere) {
  Connect(two, 1, "Ann");
  // R has two places and Ann takes one, so Bob's arrival fills it and a match can start.
  Send(two, 2, 1, CreateRoom{"R", 2, true, true});
  Connect(one, 7, "Bob");
  const Actions asked = Send(one, 1, 7, JoinRandom{});
  ASSERT_EQ(asked.handovers.size(), 1u);
  EXPECT_TRUE(asked.sends.empty()) << "the room's process answers, not this one";
  EXPECT_EQ(one.ConnectionCount(), 0u) << "its room logic is the room's process's now";
  const Handover& sent = asked.handovers[0];
  EXPECT_EQ(sent.conn, 7u);
  EXPECT_EQ(sent.process, 2u);

  // Going through the bytes shows that the encoded form alone carries enough for the other service
  // to continue.
  const std::optional<Handover> arrived = Handover::Decode(sent.Encode());
  ASSERT_TRUE(arrived);
  // The adopting service knows the player by a connection id of its own, not by the 7 used in
  // `one`.
  const ConnId bob = 1000;
  const auto sentThere = Sent(two.Adopt(bob, *arrived, now));
  // Further messages may follow; only the first two are fixed, Bob's Joined and then the news to
  // Ann.
  ASSERT_GE(sentThere.size(), 2u);
  EXPECT_EQ(sentThere[0].first, bob);
  const Joined joined = std::get<Joined>(sentThere[0].second);
  EXPECT_EQ(joined.room, "R");
  EXPECT_EQ(joined.players.back(), (PlayerInfo{2, "Bob", {{"AX", Value{3}}}}));
  EXPECT_EQ(sentThere[1],
            (std::pair<ConnId, ServerMessage>{1, PlayerEntered{joined.players.back()}}));
  ASSERT_NE(two.RoomOf(bob), nullptr);
  EXPECT_NE(two.RoomOf(bob)->GetMatch(), nullptr) << "the match is the room's process's";
}

TEST_F(HandoverTest, APlayerArrivingAfterItsRoomWentGetsNoRoomOrMakesTheRoomItAskedFor) {
  Handover late;
  late.conn = 3;
  // No service ever made room 99, which stands for a room that closed while the player was on its
  // way.
  late.room = 99;
  late.process = 2;
  late.peer = "10.0.0.3:4000";
  late.player = {"Cy", {}};
  late.kind = static_cast<std::uint8_t>(Kind::JoinRandom);
  EXPECT_EQ(
      Sent(two.Adopt(1000, late, now)),
      (std::vector<std::pair<ConnId, ServerMessage>>{{1000, Error{ErrorCode::NoRoom, late.kind}}}));
  // The same handover, now with a room to fall back on, gives a Joined instead of NoRoom. It uses
  // id 1001 because 1000 was already adopted above.
  late.kind = static_cast<std::uint8_t>(Kind::JoinOrCreate);
  late.orCreate = CreateRoom{"Cy's", 2, true, true};
  const auto made = Sent(two.Adopt(1001, late, now));
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(std::get<Joined>(made[0].second).room, "Cy's");
}

// What travels between processes is read with every length checked: any
// cut of a good message, and a wrong version or kind, is no message.
TEST(BridgeCodec, EveryCutOrWrongHeaderIsRefusedAndWholeMessagesComeBackAsSent) {
  Handover h;
  // The connection and room numbers need more than 32 bits, so a decoder that kept only the low
  // half would give different bytes when encoded again.
  h.conn = 0x0102030405060708;
  h.room = (std::uint64_t{3} << 32) | 9;
  h.process = 3;
  h.peer = "[::1]:5";
  h.player = {"Ann", {{"AX", Value{2}}}};
  h.account = 77;
  h.createdAccount = true;
  h.violations = 2;
  h.kind = static_cast<std::uint8_t>(Kind::JoinOrCreate);
  h.orCreate = CreateRoom{"R", 2, true, false};
  const std::string handover = h.Encode();
  const std::optional<Handover> back = Handover::Decode(handover);
  ASSERT_TRUE(back);
  // Encoding again compares what the wire form carries in one step, including fields not checked
  // singly below.
  EXPECT_EQ(back->Encode(), handover);
  EXPECT_EQ(back->player, h.player);
  EXPECT_EQ(back->orCreate, h.orCreate);
  for (std::size_t cut = 0; cut < handover.size(); ++cut) {
    EXPECT_FALSE(Handover::Decode(std::string_view(handover).substr(0, cut))) << cut;
  }
  // One byte too many is refused as well, so the length must match exactly.
  EXPECT_FALSE(Handover::Decode(handover + "x"));

  // The explicit length 4 keeps the trailing zero byte, showing that the content is taken as bytes
  // and not as a C string.
  const BridgeMessage m{BridgeMessage::Kind::Close, 4, 12, false, 4004, std::string("bye\0", 4)};
  const std::string wire = m.Encode();
  const std::optional<BridgeMessage> got = BridgeMessage::Decode(wire);
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Encode(), wire);
  EXPECT_EQ(got->bytes, m.bytes);
  // Unlike the handover, this is tried only for cuts shorter than 17 bytes.
  for (std::size_t cut = 0; cut < 17; ++cut) {
    EXPECT_FALSE(BridgeMessage::Decode(std::string_view(wire).substr(0, cut))) << cut;
  }
  for (const std::size_t at : {std::size_t{0}, std::size_t{1}}) {
    for (const char bad : {'\0', '\x07', '\xff'}) {
      std::string wrong = wire;
      // Each round spoils one byte of a new copy, so a refusal is due to that byte alone.
      wrong[at] = bad;
      EXPECT_FALSE(BridgeMessage::Decode(wrong)) << at << " " << int(bad);
    }
  }
}

}  // namespace
}  // namespace server
