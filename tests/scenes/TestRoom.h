#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "online/RoomLink.h"
#include "protocol/ServerTime.h"

// The room service in memory, for scene tests: it answers requests as the
// service would, and the test plays the other phone through it. Events wait
// until Pump(), as the real client's wait for the next frame.
class TestRoom : public RoomLink {
 public:
  struct SentCall {
    LinkTarget target;
    std::string method;
    protocol::Value::Array args;
  };

  // The other phone, once paired.
  RoomMember opponent{2, "Bob", {{"AX", protocol::Value(4)}}};
  // A room waiting for a second player: random joins find it.
  bool openRoomWaiting = false;

  std::vector<SentCall> sent;
  std::string nick;
  protocol::Properties properties;
  int connects = 0;
  int disconnects = 0;
  int joins = 0;
  int creates = 0;
  bool closed = false;
  std::int32_t stamp = 1000;

  void SetListener(Listener* listener) override { listener_ = listener; }
  // As the real client: the connection is up once its events are delivered.
  void ConnectUsingSettings() override {
    ++connects;
    connecting_ = true;
    Later([this] { listener_->OnConnected(); });
    Later([this] {
      connecting_ = false;
      connected_ = true;
      listener_->OnConnectedToMaster();
    });
  }
  bool IsConnected() const override { return connected_; }
  bool IsConnectedAndReady() const override { return connected_; }
  bool InRoom() const override { return inRoom_; }
  bool CanConnect() const override { return !connected_ && !connecting_ && !closing_; }
  // Gives up a connection still opening, too: what it would have reported is dropped.
  void Disconnect() override {
    ++disconnects;
    if (connected_ || connecting_) {
      connected_ = connecting_ = inRoom_ = false;
      closing_ = true;  // until its last event is delivered
      pending_.clear();
      Later([this] {
        closing_ = false;
        listener_->OnDisconnected("asked for");
      });
    }
  }
  void SetLocalPlayer(const std::string& n, const protocol::Properties& p) override {
    nick = n;
    properties = p;
  }
  void JoinRandomRoom() override {
    ++joins;
    if (!openRoomWaiting) {
      Later([this] { listener_->OnJoinRandomFailed(); });
      return;
    }
    inRoom_ = true;
    actor_ = 2;
    opponent.actor = 1;
    Later([this] { listener_->OnJoinedRoom(); });
  }
  void CreateRoom(const std::string& name, int maxPlayers) override {
    ++creates;
    roomName_ = name;
    maxPlayers_ = maxPlayers;
    inRoom_ = true;
    actor_ = 1;
    Later([this] { listener_->OnCreatedRoom(); });
    Later([this] { listener_->OnJoinedRoom(); });
  }
  void LeaveRoom() override { inRoom_ = false; }
  void CloseRoom() override { closed = true; }
  std::string RoomName() const override { return roomName_; }
  std::uint32_t LocalActor() const override { return actor_; }
  bool IsMasterClient() const override { return actor_ == 1; }
  std::optional<RoomMember> MasterClient() const override {
    if (!inRoom_) {
      return std::nullopt;
    }
    return actor_ == 1 ? RoomMember{1, nick, properties} : opponent;
  }
  void Call(LinkTarget target, const std::string& method, protocol::Value::Array args) override {
    sent.push_back({target, method, args});
    if (target == LinkTarget::AllViaServer) {
      Later([this, method, args] { listener_->OnCall(actor_, method, args); });
    }
  }
  std::int32_t ServerTimestamp() const override { return stamp; }

  // The other phone's doings.
  void OpponentEnters() {
    opponent.actor = 2;
    Later([this] { listener_->OnPlayerEnteredRoom(opponent); });
  }
  void OpponentLeaves() {
    Later([this] { listener_->OnPlayerLeftRoom(opponent); });
  }
  void ConnectionDrops() {
    connected_ = inRoom_ = false;
    Later([this] { listener_->OnDisconnected("the network went away"); });
  }
  void OpponentCalls(std::string method, protocol::Value::Array args) {
    Later([this, method, args] { listener_->OnCall(opponent.actor, method, args); });
  }
  // The service's own messages about the room's match.
  void ServiceClocks(protocol::Clocks clocks) {
    Later([this, clocks] { listener_->OnClocks(clocks); });
  }
  void ServiceEnds(std::uint32_t winner, protocol::Verdict reason) {
    Later([this, winner, reason] { listener_->OnMatchEnded({winner, reason, 0, 0}); });
  }
  void CallFrom(std::uint32_t actor, std::string method, protocol::Value::Array args) {
    Later([this, actor, method, args] { listener_->OnCall(actor, method, args); });
  }

  // Delivers the waiting events, and any they cause, in order.
  void Pump() {
    while (!pending_.empty() && listener_) {
      auto event = std::move(pending_.front());
      pending_.pop_front();
      event();
    }
  }
  // Moves the service's clock on; fractions of a millisecond add up.
  void Advance(double millis) {
    carried_ += millis;
    const auto whole = static_cast<std::int64_t>(carried_);
    carried_ -= static_cast<double>(whole);
    stamp = protocol::WrapServerTime(static_cast<std::int64_t>(stamp) + whole);
  }

  // The calls sent under `method`, oldest first.
  std::vector<SentCall> Sent(const std::string& method) const {
    std::vector<SentCall> out;
    for (const SentCall& c : sent) {
      if (c.method == method) {
        out.push_back(c);
      }
    }
    return out;
  }
  int maxPlayers() const { return maxPlayers_; }

 private:
  void Later(std::function<void()> event) { pending_.push_back(std::move(event)); }

  Listener* listener_ = nullptr;
  std::deque<std::function<void()>> pending_;
  bool connected_ = false;
  bool connecting_ = false;
  bool closing_ = false;
  bool inRoom_ = false;
  std::uint32_t actor_ = 0;
  std::string roomName_;
  int maxPlayers_ = 0;
  double carried_ = 0;
};
