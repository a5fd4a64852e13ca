// What the room service sends, as the game's room client takes it: any
// sequence of frames, inside a room or not, is handled without failing; the
// client's view stays whole (a room means a local player, players in actor
// order, each once), nothing comes after the disconnection and the time
// stamp never runs backwards.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "FuzzCheck.h"
#include "engine/Log.h"
#include "engine/net/RoomClient.h"
#include "protocol/Codec.h"
#include "protocol/ServerTime.h"

namespace {

// Holds the client's sink, so that the input can play the service.
class ScriptedTransport : public engine::Transport {
 public:
  std::shared_ptr<Sink> sink;
  void Open(const engine::RoomUrl&, std::shared_ptr<Sink> s) override { sink = std::move(s); }
  void Send(protocol::Bytes) override {}
  void Close() override {}
};

class Watcher : public engine::RoomListener {
 public:
  bool ended = false;
  int afterEnd = 0;
  void Any() { afterEnd += ended ? 1 : 0; }
  void OnConnectedToMaster() override { Any(); }
  void OnDisconnected(engine::DisconnectCause, const std::string&) override {
    Any();
    ended = true;
  }
  void OnJoinedRoom() override { Any(); }
  void OnPlayerEntered(const engine::RoomPlayer&) override { Any(); }
  void OnPlayerLeft(const engine::RoomPlayer&, bool) override { Any(); }
  void OnCall(const engine::RoomCall&) override { Any(); }
  void OnOtherMessage(std::span<const std::uint8_t>, const protocol::ServerMessage*) override {
    Any();
  }
};

void CheckView(const engine::RoomClient& client) {
  FUZZ_CHECK(client.InRoom() == (client.CurrentRoom() != nullptr));
  if (!client.InRoom()) {
    FUZZ_CHECK(client.Players().empty());
    return;
  }
  const engine::RoomPlayer* me = client.LocalPlayer();
  FUZZ_CHECK(me && me->isLocal && me->actor == client.LocalActor() && me->actor != 0);
  const auto& players = client.Players();
  for (std::size_t i = 1; i < players.size(); ++i) {
    FUZZ_CHECK(players[i - 1].actor < players[i].actor);
  }
  FUZZ_CHECK(std::ranges::count_if(players, [](const auto& p) { return p.isLocal; }) == 1);
}

protocol::Bytes FromServer(const protocol::ServerMessage& m) {
  return protocol::Encode(m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  engine::LogCapture quiet;
  auto owned = std::make_unique<ScriptedTransport>();
  ScriptedTransport& transport = *owned;
  engine::RoomClient client(std::move(owned));
  Watcher watcher;
  client.AddListener(watcher);
  client.SetNickName("Ann");
  client.Connect();
  FUZZ_CHECK(transport.sink);
  transport.sink->Opened();

  // The first byte's bits give the input a head start into a room.
  const std::uint8_t flags = data[0];
  std::int64_t now = 0;
  if (flags & 1) {
    transport.sink->Frame(FromServer(protocol::Welcome{1, -5}));
    client.Pump(now);
    if ((flags & 2) && client.JoinRandomRoom()) {
      transport.sink->Frame(FromServer(protocol::Joined{
          "R", 2, 1, 2, true, true, {{1, "Bob", {{"AX", protocol::Value{3}}}}, {2, "Ann", {}}}}));
    }
  }
  client.Pump(now);

  // Then frames: two bytes of length, then that many bytes.
  std::span<const std::uint8_t> rest(data + 1, size - 1);
  std::int32_t lastStamp = client.ServerTimestamp();
  while (rest.size() >= 2) {
    const std::size_t n = std::min<std::size_t>((rest[0] << 8 | rest[1]), rest.size() - 2);
    transport.sink->Frame(protocol::Bytes(rest.begin() + 2, rest.begin() + 2 + n));
    rest = rest.subspan(2 + n);
    now += 16'667;
    client.Pump(now);
    CheckView(client);
    if (watcher.ended) {
      break;
    }
    const std::int32_t stamp = client.ServerTimestamp();
    FUZZ_CHECK(protocol::ServerTimeSpan(stamp, lastStamp) >= 0 || lastStamp == 0);
    lastStamp = stamp;
    // What the game does between frames.
    if (flags & 4) {
      client.Call("RPC_ChangeTurnData", {}, engine::CallTarget::All);
    }
    if ((flags & 8) && client.InRoom()) {
      client.LeaveRoom();
    }
  }
  transport.sink->Closed(engine::DisconnectCause::ConnectionLost, "gone");
  client.Pump(now + 1);
  CheckView(client);
  FUZZ_CHECK(watcher.afterEnd == 0);
  client.RemoveListener(watcher);
  return 0;
}
