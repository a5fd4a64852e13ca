#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/Transport.h"
#include "protocol/Codec.h"
#include "protocol/ServerTime.h"
#include "server/LocalMatchmaker.h"
#include "server/RoomService.h"

// The real room service's logic held in memory, on a clock the test steps:
// each client reaches it through a transport of its own, every frame a client
// sends is handled at once, and what the service sends back waits in the
// receivers' inboxes for their next frame, as it would from the network.
class MemoryRooms {
 public:
  // `startMs`: the service's steady clock at the start; its wrapped value is
  // the shared stamp.
  explicit MemoryRooms(double startMs = 1000, server::ServiceSettings settings = {})
      : service_(matchmaker_, std::move(settings), [](std::string_view) {}), nowMs_(startMs) {}

  // A transport to the service; `name` finds its connection again (Drop, Inject).
  std::unique_ptr<engine::Transport> NewTransport(std::string name = "");
  // Time passes for the service: its clocks and timers follow.
  void Advance(double ms) {
    nowMs_ += ms;
    Dispatch(service_.Tick(NowMs()));
  }
  std::int64_t NowMs() const { return static_cast<std::int64_t>(nowMs_); }
  std::int32_t Stamp() const { return protocol::WrapServerTime(NowMs()); }
  server::RoomService& service() { return service_; }
  // The open connection of the transport made under `name`; 0 for none.
  server::ConnId ConnOf(const std::string& name) const {
    const auto found = names_.find(name);
    return found == names_.end() ? 0 : found->second;
  }
  // The network between the service and `name` goes away: both ends see the
  // connection drop.
  void Drop(const std::string& name) {
    if (const server::ConnId conn = ConnOf(name)) {
      Close(conn, engine::DisconnectCause::ServerClosed, "the network went away");
    }
  }
  // While set, `name`'s transports cannot reach the service: each open fails.
  void Unreachable(const std::string& name, bool unreachable) { unreachable_[name] = unreachable; }
  // How often `name`'s transports opened a connection, reached or not.
  int OpensOf(const std::string& name) { return opens_[name]; }
  // A frame the service itself never sends so (a call it would not relay, a
  // verdict of a match it does not judge), straight into `name`'s connection.
  void Inject(const std::string& name, const protocol::ServerMessage& message) {
    ToClient(ConnOf(name), std::make_shared<const protocol::Bytes>(protocol::Encode(message)));
  }
  // The remote calls that `name`'s transports sent, oldest first, whatever
  // the service made of them.
  const std::vector<protocol::Call>& CallsFrom(const std::string& name) { return calls_[name]; }
  // A slow network: while held, what the service sends waits; Release
  // delivers it in order, to the connections still open.
  void Hold() { held_ = true; }
  void Release() {
    held_ = false;
    while (!waiting_.empty()) {
      auto [conn, bytes] = std::move(waiting_.front());
      waiting_.pop_front();
      ToClient(conn, std::move(bytes));
    }
  }

 private:
  class Link;
  using Shared = std::shared_ptr<const protocol::Bytes>;

  // False when `name` cannot reach the service: the sink hears so.
  bool Open(server::ConnId conn, const std::string& name,
            std::shared_ptr<engine::Transport::Sink> sink) {
    ++opens_[name];
    if (unreachable_[name]) {
      sink->Closed(engine::DisconnectCause::ConnectFailed, "unreachable");
      return false;
    }
    sinks_[conn] = sink;
    if (!name.empty()) {
      names_[name] = conn;
    }
    sink->Opened();
    Dispatch(service_.Connect(conn, "memory", NowMs()));
    return true;
  }
  void Send(server::ConnId conn, const std::string& name, const protocol::Bytes& frame) {
    if (const auto decoded = protocol::DecodeClient(frame); decoded.message && !name.empty()) {
      if (const auto* call = std::get_if<protocol::Call>(&*decoded.message)) {
        calls_[name].push_back(*call);
      }
    }
    if (sinks_.contains(conn)) {
      Dispatch(service_.Receive(conn, frame, true, NowMs()));
    }
  }
  void Close(server::ConnId conn, engine::DisconnectCause cause, std::string reason) {
    const auto found = sinks_.find(conn);
    if (found == sinks_.end()) {
      return;
    }
    const std::shared_ptr<engine::Transport::Sink> sink = found->second;
    sinks_.erase(found);
    std::erase_if(names_, [conn](const auto& entry) { return entry.second == conn; });
    Dispatch(service_.Disconnect(conn, NowMs()));
    sink->Closed(cause, std::move(reason));
  }
  void Dispatch(server::Actions actions) {
    for (auto& send : actions.sends) {
      ToClient(send.to, std::move(send.bytes));
    }
    for (const auto& close : actions.closes) {
      Close(close.who, engine::DisconnectCause::ServerClosed, close.reason);
    }
  }
  void ToClient(server::ConnId conn, Shared bytes) {
    if (held_) {
      waiting_.emplace_back(conn, std::move(bytes));
    } else if (const auto to = sinks_.find(conn); to != sinks_.end()) {
      to->second->Frame(*bytes);
    }
  }

  server::LocalMatchmaker matchmaker_;
  server::RoomService service_;
  std::map<server::ConnId, std::shared_ptr<engine::Transport::Sink>> sinks_;
  std::map<std::string, server::ConnId> names_;
  std::map<std::string, std::vector<protocol::Call>> calls_;
  std::map<std::string, bool> unreachable_;
  std::map<std::string, int> opens_;
  std::deque<std::pair<server::ConnId, Shared>> waiting_;
  bool held_ = false;
  server::ConnId next_ = 1;
  double nowMs_;
};

class MemoryRooms::Link : public engine::Transport {
 public:
  Link(MemoryRooms& rooms, std::string name) : rooms_(rooms), name_(std::move(name)) {}
  ~Link() override { Close(); }

  void Open(const engine::RoomUrl&, std::shared_ptr<Sink> sink) override {
    Close();
    const server::ConnId conn = rooms_.next_++;
    conn_ = rooms_.Open(conn, name_, std::move(sink)) ? conn : 0;
  }
  void Send(protocol::Bytes frame) override { rooms_.Send(conn_, name_, frame); }
  // With a close frame, as the WebSocket's closing handshake starts: a leave.
  void Close() override {
    if (conn_ != 0 && rooms_.sinks_.contains(conn_)) {
      rooms_.Dispatch(rooms_.service_.Closing(conn_, rooms_.NowMs(), true));
    }
    if (conn_ != 0) {
      rooms_.Close(std::exchange(conn_, 0), engine::DisconnectCause::ClientDisconnect, "");
    }
  }

 private:
  MemoryRooms& rooms_;
  std::string name_;
  server::ConnId conn_ = 0;
};

inline std::unique_ptr<engine::Transport> MemoryRooms::NewTransport(std::string name) {
  return std::make_unique<Link>(*this, std::move(name));
}
