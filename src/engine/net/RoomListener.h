#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/net/RoomTypes.h"
#include "protocol/ErrorCode.h"
#include "protocol/Messages.h"

namespace engine {

// What the room client tells the game. Every handler runs on the main thread,
// inside RoomClient::Pump (one fixed point of Engine::Tick), never on the
// client's I/O thread. The client's state (ConnectionState, room, players,
// master) already reflects the event when its handler runs. A handler may
// call back into the client (join, leave, call, disconnect); what that
// causes is delivered at a later pump, never inside the handler.
class RoomListener {
 public:
  virtual ~RoomListener() = default;

  // The WebSocket to the service is open; Welcome has not arrived yet.
  virtual void OnConnected() {}
  // The service welcomed the client: it may now join or create rooms. The
  // stored nick name and properties have been sent just before this.
  virtual void OnConnectedToMaster() {}
  // The connection ended or never came up. Comes once per Connect, whatever
  // the cause, and last: no other event of that connection follows.
  // `reason` is one line for the log.
  virtual void OnDisconnected(DisconnectCause /*cause*/, const std::string& /*reason*/) {}

  // A random join found no room with a place (NoRoom) or was refused.
  virtual void OnJoinRandomFailed(protocol::ErrorCode /*code*/) {}
  // CreateRoom, JoinOrCreate or CreatePrivateRoom was refused (a taken name,
  // bad options).
  virtual void OnCreateRoomFailed(protocol::ErrorCode /*code*/) {}
  // JoinPrivateRoom was refused: no room waits under that code, or this
  // connection gave too many wrong ones.
  virtual void OnJoinPrivateFailed(protocol::ErrorCode /*code*/) {}
  // This client created the room it is now in, as actor 1 and master. Comes
  // just before OnJoinedRoom.
  virtual void OnCreatedRoom() {}
  // This client is in a room: its actor number, the master and every player
  // already there are known.
  virtual void OnJoinedRoom() {}
  // The server confirmed that this client left the room.
  virtual void OnLeftRoom() {}
  // Another player entered the current room.
  virtual void OnPlayerEntered(const RoomPlayer& /*player*/) {}
  // Another player left the current room; `disconnected` when their
  // connection dropped rather than their leaving.
  virtual void OnPlayerLeft(const RoomPlayer& /*player*/, bool /*disconnected*/) {}
  // Another player's nick name or properties changed.
  virtual void OnPlayerUpdated(const RoomPlayer& /*player*/) {}
  // The room has a new master (after the old one left).
  virtual void OnMasterChanged(const RoomPlayer& /*master*/) {}
  // The room was opened, closed, shown or hidden by its master.
  virtual void OnRoomStateChanged(const RoomInfo& /*room*/) {}

  // The connection dropped during a match whose seat the service keeps; the
  // client is reconnecting by itself. OnRejoined follows, or OnDisconnected
  // once the seat's time is over or the service no longer keeps it.
  virtual void OnReconnecting() {}
  // The seat is taken back on a new connection: in the room again, with the
  // same actor and players. `rejoined` holds every move of the match so far,
  // each the arguments of its move call; the service's Clocks follow. Calls
  // made meanwhile, and moves the service never took, have been sent again.
  virtual void OnRejoined(const protocol::Rejoined& /*rejoined*/) {}

  // A remote call for this client: from another player, or this client's
  // own copy of an All or AllViaServer call.
  virtual void OnCall(const RoomCall& /*call*/) {}
  // The server refused a request for another reason than those above (a
  // call it would not relay, a room change by a player who is not master).
  virtual void OnRequestRefused(protocol::ErrorCode /*code*/, std::uint8_t /*requestKind*/) {}

  // A message that the room logic does not use: a kind added after this
  // client (then `decoded` is null and `frame` holds the raw message), or a
  // known kind outside the room's business. Lets later features (accounts,
  // the leaderboard) answer their own messages over the same connection.
  virtual void OnOtherMessage(std::span<const std::uint8_t> /*frame*/,
                              const protocol::ServerMessage* /*decoded*/) {}
};

}  // namespace engine
