/*
 * Runs a real room service on a background thread and steps room clients against it from the
 * test's own thread. The clients' callbacks are flattened into text lines that tests compare or
 * wait for. A wait alternates short sleeps with engine ticks until its condition holds, since the
 * answers come from another thread in real time. The service must be up before a peer connects,
 * because a peer needs its URL.
 */
#include "engine/net/RoomFixture.h"

#include <algorithm>

namespace nettest {
namespace {

std::int64_t SteadyMs() {
  return std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

server::ServerSettings Settings() {
  server::ServerSettings s;
  // Port 0 lets the system pick a free port; the constructor below reads the chosen one from the
  // bound address.
  s.port = 0;
  s.threads = 1;
  s.service.rejoinMs = 0;  // a drop loses the match
  return s;
}

std::string Actor(const engine::RoomPlayer& p) {
  return std::to_string(p.actor) + " " + p.nick;
}

}  // namespace

LiveRooms::LiveRooms() : server_(Settings(), SteadyMs, [](std::string_view) {}) {
  std::string error;
  const std::optional<std::string> bound = server_.Bind(error);
  EXPECT_TRUE(bound) << error;
  if (bound) {
    port_ = static_cast<std::uint16_t>(std::stoi(bound->substr(bound->rfind(':') + 1)));
  }
  // Started only after port_ is set, and even when the bind failed, so the destructor has a thread
  // to join.
  thread_ = std::thread([this] { server_.Run(); });
}

LiveRooms::~LiveRooms() {
  // Stop comes first, as join blocks until Run returns.
  server_.Stop();
  thread_.join();
}

engine::RoomUrl LiveRooms::Url() const {
  engine::RoomUrl url;
  url.host = "127.0.0.1";
  url.port = port_;
  return url;
}

// Compares whole lines: "entered 2 Bob" is found by that text, not by "entered".
bool Recorder::Saw(const std::string& event) const {
  return std::ranges::find(events, event) != events.end();
}

int Recorder::Count(const std::string& event) const {
  return static_cast<int>(std::ranges::count(events, event));
}

void Recorder::OnDisconnected(engine::DisconnectCause c, const std::string& r) {
  cause = c;
  reason = r;
  events.push_back("disconnected");
}

void Recorder::OnJoinRandomFailed(protocol::ErrorCode code) {
  events.push_back("join failed " + std::string(protocol::ErrorName(code)));
}

void Recorder::OnCreateRoomFailed(protocol::ErrorCode code) {
  events.push_back("create failed " + std::string(protocol::ErrorName(code)));
}

void Recorder::OnJoinedRoom() {
  // Recorded before the hook runs, so the hook already finds "joined" in events.
  events.push_back("joined");
  if (onJoined) {
    onJoined();
  }
}

void Recorder::OnPlayerEntered(const engine::RoomPlayer& player) {
  entered.push_back(player);
  events.push_back("entered " + Actor(player));
}

void Recorder::OnPlayerLeft(const engine::RoomPlayer& player, bool disconnected) {
  events.push_back((disconnected ? "dropped " : "left ") + Actor(player));
}

void Recorder::OnPlayerUpdated(const engine::RoomPlayer& player) {
  events.push_back("updated " + Actor(player));
}

void Recorder::OnMasterChanged(const engine::RoomPlayer& master) {
  events.push_back("master is " + Actor(master));
}

void Recorder::OnRoomStateChanged(const engine::RoomInfo& room) {
  events.push_back(std::string("room ") + (room.open ? "open" : "closed") + " " +
                   (room.visible ? "visible" : "hidden"));
}

void Recorder::OnCall(const engine::RoomCall& call) {
  calls.push_back(call);
  events.push_back("call " + call.method);
}

void Recorder::OnRequestRefused(protocol::ErrorCode code, std::uint8_t kind) {
  events.push_back("refused " + std::string(protocol::ErrorName(code)) + " " +
                   std::to_string(kind));
}

void Recorder::OnOtherMessage(std::span<const std::uint8_t> frame,
                              const protocol::ServerMessage* decoded) {
  events.push_back("other " + std::to_string(frame.size()) + (decoded ? " known" : " unknown"));
}

Peer::Peer(engine::Engine& engine, const engine::RoomUrl& url) {
  client.SetUrl(url);
  client.AddListener(events);
  client.Attach(engine);
}

Peer::~Peer() {
  // events is declared after client and so destroyed before it; unregistering here keeps the
  // client from holding a dead listener.
  client.RemoveListener(events);
}

void RoomTest::Frame() {
  // Stamped here too, so a following RealFrame doesn't count the time before this frame again.
  lastFrame_ = std::chrono::steady_clock::now();
  engine.Tick(1.0 / 60.0);
}

void RoomTest::RealFrame() {
  const auto now = std::chrono::steady_clock::now();
  const double dt = std::chrono::duration<double>(now - lastFrame_).count();
  lastFrame_ = now;
  engine.Tick(dt);
}

bool RoomTest::TickUntil(const std::function<bool()>& done, Ms timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the deadline, so one already true returns without a tick, and
  // one met by the last frame still counts.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) {
      return false;
    }
    std::this_thread::sleep_for(Ms(2));
    RealFrame();
  }
  return true;
}

std::unique_ptr<Peer> RoomTest::Connected(const engine::RoomUrl& url, const std::string& nick,
                                          int avatar) {
  auto peer = std::make_unique<Peer>(engine, url);
  EXPECT_TRUE(peer->client.SetNickName(nick));
  EXPECT_TRUE(peer->client.SetCustomProperties({{"AX", protocol::Value{avatar}}}));
  EXPECT_TRUE(peer->client.Connect());
  EXPECT_TRUE(TickUntil([&] { return peer->events.Saw("master"); })) << nick << " never connected";
  return peer;
}

}  // namespace nettest
