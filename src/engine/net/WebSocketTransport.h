#pragma once

#include <memory>
#include <thread>

#include "engine/net/Transport.h"

namespace engine {

class WebSocketConnection;

// The room service over a WebSocket (Boost.Beast), on an I/O thread that the
// transport owns from construction to destruction. Every call posts its work
// to that thread and returns at once; the sink hears from that thread only.
class WebSocketTransport : public Transport {
 public:
  WebSocketTransport();
  // Cuts any connection without reporting it, and joins the thread.
  ~WebSocketTransport() override;

  void Open(const RoomUrl& url, std::shared_ptr<Sink> sink) override;
  void Send(protocol::Bytes frame) override;
  void Close() override;

 private:
  struct State;
  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace engine
