#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/net/Transport.h"
#include "server/LocalMatchmaker.h"
#include "server/RoomService.h"

// The real room service's logic held in memory, on a clock the test steps:
// each client reaches it through a transport of its own, every frame a client
// sends is handled at once, and what the service sends back waits in the
// receivers' inboxes for their next frame, as it would from the network.
class MemoryRooms {
 public:
  MemoryRooms() : service_(matchmaker_, {}, [](std::string_view) {}) {}

  std::unique_ptr<engine::Transport> NewTransport();
  // Time passes for the service: its clocks and timers follow.
  void Advance(double ms) {
    nowMs_ += ms;
    Dispatch(service_.Tick(NowMs()));
  }
  std::int64_t NowMs() const { return static_cast<std::int64_t>(nowMs_); }
  server::RoomService& service() { return service_; }

 private:
  class Link;

  void Open(server::ConnId conn, std::shared_ptr<engine::Transport::Sink> sink) {
    sinks_[conn] = sink;
    sink->Opened();
    Dispatch(service_.Connect(conn, "memory", NowMs()));
  }
  void Send(server::ConnId conn, const protocol::Bytes& frame) {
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
    Dispatch(service_.Disconnect(conn, NowMs()));
    sink->Closed(cause, std::move(reason));
  }
  void Dispatch(server::Actions actions) {
    for (const auto& send : actions.sends) {
      if (const auto to = sinks_.find(send.to); to != sinks_.end()) {
        to->second->Frame(*send.bytes);
      }
    }
    for (const auto& close : actions.closes) {
      Close(close.who, engine::DisconnectCause::ServerClosed, close.reason);
    }
  }

  server::LocalMatchmaker matchmaker_;
  server::RoomService service_;
  std::map<server::ConnId, std::shared_ptr<engine::Transport::Sink>> sinks_;
  server::ConnId next_ = 1;
  double nowMs_ = 1000;
};

class MemoryRooms::Link : public engine::Transport {
 public:
  explicit Link(MemoryRooms& rooms) : rooms_(rooms) {}
  ~Link() override { Close(); }

  void Open(const engine::RoomUrl&, std::shared_ptr<Sink> sink) override {
    Close();
    conn_ = rooms_.next_++;
    rooms_.Open(conn_, std::move(sink));
  }
  void Send(protocol::Bytes frame) override { rooms_.Send(conn_, frame); }
  void Close() override {
    if (conn_ != 0) {
      rooms_.Close(std::exchange(conn_, 0), engine::DisconnectCause::ClientDisconnect, "");
    }
  }

 private:
  MemoryRooms& rooms_;
  server::ConnId conn_ = 0;
};

inline std::unique_ptr<engine::Transport> MemoryRooms::NewTransport() {
  return std::make_unique<Link>(*this);
}
