#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/Messages.h"
#include "protocol/Value.h"

// A player of the room as the service describes it.
struct RoomMember {
  std::uint32_t actor = 0;
  std::string nick;
  protocol::Properties properties;
};

// Who runs a remote call: the other players only, or every player (the
// caller too) in the order the service relays it.
enum class LinkTarget : std::uint8_t { Others, AllViaServer };

// The room service as the online controller uses it: requests go out at once,
// events come back through the listener on the main thread, between frames.
class RoomLink {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    // The service answered the connection.
    virtual void OnConnected() = 0;
    // Matchmaking may begin: the player's name and properties can be set.
    virtual void OnConnectedToMaster() = 0;
    virtual void OnJoinRandomFailed() = 0;
    virtual void OnCreatedRoom() = 0;
    virtual void OnJoinedRoom() = 0;
    virtual void OnPlayerEnteredRoom(const RoomMember& player) = 0;
    virtual void OnPlayerLeftRoom(const RoomMember& player) = 0;
    // The connection is gone, or never came up; `cause` is for the log.
    virtual void OnDisconnected(const std::string& cause) = 0;
    // A remote call of the game, with the actor that made it.
    virtual void OnCall(std::uint32_t sender, const std::string& method,
                        const protocol::Value::Array& args) = 0;
    // The service's clocks of the room's match, as a turn starts.
    virtual void OnClocks(const protocol::Clocks& /*clocks*/) {}
    // The service's verdict: the room's match is over.
    virtual void OnMatchEnded(const protocol::MatchEnded& /*verdict*/) {}
  };

  virtual ~RoomLink() = default;

  // The listener gets every event from now on; null stops them.
  virtual void SetListener(Listener* listener) = 0;

  // Opens the connection to the configured service.
  virtual void ConnectUsingSettings() = 0;
  // The connection is up, though perhaps not ready for matchmaking yet.
  virtual bool IsConnected() const = 0;
  virtual bool IsConnectedAndReady() const = 0;
  virtual bool InRoom() const = 0;
  // No connection is open, opening or closing: a new one may be asked for.
  virtual bool CanConnect() const = 0;
  // Closes the connection, or gives up one still opening.
  virtual void Disconnect() = 0;

  virtual void SetLocalPlayer(const std::string& nick, const protocol::Properties& properties) = 0;
  virtual void JoinRandomRoom() = 0;
  virtual void CreateRoom(const std::string& name, int maxPlayers) = 0;
  virtual void LeaveRoom() = 0;
  // Closes the room to further joins and hides it from random joining.
  virtual void CloseRoom() = 0;

  virtual std::string RoomName() const = 0;
  virtual std::uint32_t LocalActor() const = 0;
  virtual bool IsMasterClient() const = 0;
  virtual std::optional<RoomMember> MasterClient() const = 0;

  virtual void Call(LinkTarget target, const std::string& method, protocol::Value::Array args) = 0;
  // The room service's shared millisecond stamp, wrapping at 32 bits.
  virtual std::int32_t ServerTimestamp() const = 0;
};
