#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/net/RoomTypes.h"
#include "engine/net/RoomUrl.h"
#include "protocol/Value.h"

namespace engine {

// How the room client's bytes reach the service: one message per frame. The
// real one is a WebSocket on a thread of its own; tests may join clients in
// memory. A transport serves one connection at a time.
class Transport {
 public:
  // Where a transport reports. Its calls may come from any thread, in the
  // order things happened, and never after Closed.
  class Sink {
   public:
    virtual ~Sink() = default;
    // The connection is open; frames may flow.
    virtual void Opened() = 0;
    // One whole binary message from the service, at most the frame limit.
    virtual void Frame(protocol::Bytes frame) = 0;
    // The connection is gone (or never came up), once per Open.
    virtual void Closed(DisconnectCause cause, std::string reason) = 0;
  };

  virtual ~Transport() = default;
  // Starts opening a connection to `url` and reports it to `sink`, which the
  // transport keeps until it has reported Closed. Returns at once. An Open
  // while a connection is still up closes that one first.
  virtual void Open(const RoomUrl& url, std::shared_ptr<Sink> sink) = 0;
  // Queues one binary message for the open connection; dropped when there is none.
  virtual void Send(protocol::Bytes frame) = 0;
  // Closes the connection with a close handshake (bounded in time), or gives
  // up opening it. Closed follows with ClientDisconnect. Returns at once.
  virtual void Close() = 0;
};

}  // namespace engine
