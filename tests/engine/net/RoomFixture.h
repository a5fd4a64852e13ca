#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Engine.h"
#include "engine/net/RoomClient.h"
#include "server/Server.h"

namespace nettest {

using Ms = std::chrono::milliseconds;

// A real room service on a free loopback port, served by its own thread.
class LiveRooms {
 public:
  LiveRooms();
  ~LiveRooms();
  std::uint16_t port() const { return port_; }
  engine::RoomUrl Url() const;

 private:
  server::Server server_;
  std::uint16_t port_ = 0;
  std::thread thread_;
};

// Every event a client delivers, as one line each, plus the calls in full.
class Recorder : public engine::RoomListener {
 public:
  std::vector<std::string> events;
  std::vector<engine::RoomCall> calls;
  std::vector<engine::RoomPlayer> entered;
  engine::DisconnectCause cause = engine::DisconnectCause::ClientDisconnect;
  std::string reason;
  // Called from inside OnJoinedRoom, to see what the client says then.
  std::function<void()> onJoined;

  bool Saw(const std::string& event) const;
  int Count(const std::string& event) const;

  void OnConnected() override { events.push_back("connected"); }
  void OnConnectedToMaster() override { events.push_back("master"); }
  void OnDisconnected(engine::DisconnectCause c, const std::string& r) override;
  void OnJoinRandomFailed(protocol::ErrorCode code) override;
  void OnCreateRoomFailed(protocol::ErrorCode code) override;
  void OnCreatedRoom() override { events.push_back("created"); }
  void OnJoinedRoom() override;
  void OnLeftRoom() override { events.push_back("left room"); }
  void OnPlayerEntered(const engine::RoomPlayer& player) override;
  void OnPlayerLeft(const engine::RoomPlayer& player, bool disconnected) override;
  void OnPlayerUpdated(const engine::RoomPlayer& player) override;
  void OnMasterChanged(const engine::RoomPlayer& master) override;
  void OnRoomStateChanged(const engine::RoomInfo& room) override;
  void OnCall(const engine::RoomCall& call) override;
  void OnRequestRefused(protocol::ErrorCode code, std::uint8_t kind) override;
  void OnOtherMessage(std::span<const std::uint8_t> frame,
                      const protocol::ServerMessage* decoded) override;
};

// A client attached to the fixture's engine, with its recorder.
struct Peer {
  engine::RoomClient client;
  Recorder events;
  explicit Peer(engine::Engine& engine, const engine::RoomUrl& url);
  ~Peer();
};

// One engine stepped by 1/60 s frames; waits are bounded in real time,
// because the other end is a real server.
class RoomTest : public ::testing::Test {
 protected:
  engine::Engine engine;

  // One frame of exactly 1/60 s, however long it really took.
  void Frame();
  // One frame as long as the real time since the last one, as the game steps.
  void RealFrame();
  // Steps real-time frames (sleeping a little between them) until `done` or
  // the timeout.
  bool TickUntil(const std::function<bool()>& done, Ms timeout = Ms(5000));
  // A peer that is connected, welcomed and named.
  std::unique_ptr<Peer> Connected(const engine::RoomUrl& url, const std::string& nick, int avatar);

 private:
  std::chrono::steady_clock::time_point lastFrame_ = std::chrono::steady_clock::now();
};

}  // namespace nettest
