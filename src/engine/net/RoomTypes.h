#pragma once

#include <cstdint>
#include <string>

#include "protocol/Value.h"

namespace engine {

// Where the room client stands with the service. Only the main thread sees
// it change, when Connect/Join/Leave/Disconnect are called or when the
// client's events are delivered.
enum class ConnectionState {
  Disconnected,
  // Resolving, opening the socket, the WebSocket handshake, waiting for Welcome.
  Connecting,
  // Welcomed and in no room: ready to join or create one.
  Connected,
  // A join or create has been sent; the answer is on its way.
  Joining,
  InRoom,
  // LeaveRoom has been sent; back to Connected when the server confirms.
  Leaving,
  // The close handshake runs; the Disconnected event follows.
  Disconnecting,
  // The connection dropped in a match whose seat the service keeps: the
  // client reconnects by itself, with growing waits, and takes it back.
  Rejoining,
};

// Why the connection ended, as OnDisconnected reports it.
enum class DisconnectCause {
  // Disconnect() was called.
  ClientDisconnect,
  // The service could not be reached: bad host, refused, timed out, no
  // WebSocket upgrade or no Welcome.
  ConnectFailed,
  // The server closed with a close frame (its code and reason are in the text).
  ServerClosed,
  // The connection dropped without a close frame, or stayed silent too long.
  ConnectionLost,
  // The server sent what the protocol does not allow: a frame that does not
  // decode, a text frame, a message over the size limit, another version.
  ProtocolError,
  // The main thread let too many events pile up without delivering them.
  Overloaded,
};

const char* DisconnectCauseName(DisconnectCause cause);

// What a room is created with.
struct RoomOptions {
  std::uint32_t maxPlayers = 2;
  // Others may join.
  bool open = true;
  // Found by a random join.
  bool visible = true;
};

struct RoomInfo {
  std::string name;
  std::uint32_t maxPlayers = 0;
  bool open = true;
  bool visible = true;
};

// A player of the current room, as the service last described them.
struct RoomPlayer {
  std::uint32_t actor = 0;
  std::string nick;
  protocol::Properties properties;
  bool isLocal = false;
};

// Who a remote call goes to.
enum class CallTarget {
  // The other players of the room only.
  Others,
  // Everyone, the sender included: the sender's own copy is queued locally
  // (delivered at its next pump), the others get it through the server.
  All,
  // Everyone, the sender included, each in the order the server relays them,
  // so that calls of two senders arrive in one order everywhere.
  AllViaServer,
};

// A remote call as delivered. The arguments are as they came: the receiver
// checks their count and types.
struct RoomCall {
  std::uint32_t sender = 0;
  // The service's stamp when it relayed the call (for a local copy: the
  // client's own estimate when it was sent).
  std::int32_t serverTime = 0;
  std::string method;
  protocol::Value::Array args;
};

}  // namespace engine
