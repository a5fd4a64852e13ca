#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "server/Actions.h"

namespace server {

// What a session needs of the server around it. Called on the session's own
// event loop thread; implementations serialise across loops as they need.
class SessionHost {
 public:
  virtual ~SessionHost() = default;

  // Whether one more connection may open its WebSocket.
  virtual bool HasRoomForOneMore() = 0;
  // The WebSocket is open; from now on the session may be sent to.
  virtual void Opened(ConnId id, const std::string& peer) = 0;
  // One complete message.
  virtual void Received(ConnId id, std::span<const std::uint8_t> bytes, bool binary) = 0;
  // A message over the frame limit; the session is closing.
  virtual void Oversized(ConnId id) = 0;
  // An opened session has begun to close; nothing it receives from now on is
  // delivered. `byPeer` when the peer's own close frame began it (the player
  // left), not our timeouts, a slow reader or the server's request.
  virtual void Closing(ConnId id, bool byPeer) = 0;
  // Closes `id` with 4004 to shed load, and with it the others of its room,
  // whose match ends with it.
  virtual void Shed(ConnId id) = 0;
  // The session stopped reading on loop `from` to move to loop `to`, as its
  // room asked (EventLoop::MoveAfterRead); on `from`'s thread. Moved or not,
  // it must read on.
  virtual void Move(ConnId id, std::size_t from, std::size_t to) = 0;
  // An opened session has ended; called once.
  virtual void Closed(ConnId id) = 0;
  // Milliseconds of a steady clock.
  virtual std::int64_t NowMs() = 0;
  virtual void Log(std::string_view line) = 0;
};

}  // namespace server
