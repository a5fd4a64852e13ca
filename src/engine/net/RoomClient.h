#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/RoomListener.h"
#include "engine/net/RoomTypes.h"
#include "engine/net/RoomUrl.h"
#include "engine/net/ServerClock.h"
#include "engine/net/Transport.h"
#include "protocol/Messages.h"

namespace engine {

class Engine;
class RoomInbox;

// The game's side of the room service: connection, matchmaking, the room's
// players, remote calls and the shared time stamp.
//
// Threads: the transport does its I/O on a thread of its own and only queues
// what it receives. Everything here is for the main thread: the calls below
// return at once, and every event is delivered to the listeners by Pump,
// which an attached engine runs at one fixed point of each Tick. Nothing of
// the game runs on the I/O thread.
//
// Requests that cannot be made in the present state (a join while not
// connected, a call outside a room, a nick the service would refuse) do
// nothing, write the reason to the log and return false.
class RoomClient {
 public:
  // Talks WebSocket to the service (engine/net/WebSocketTransport).
  RoomClient();
  explicit RoomClient(std::unique_ptr<Transport> transport);
  ~RoomClient();
  RoomClient(const RoomClient&) = delete;
  RoomClient& operator=(const RoomClient&) = delete;

  // ---- wiring ----

  // Pumps this client at the engine's fixed point of every Tick, with the
  // engine's clock, until Detach or the client's destruction. The client
  // must not outlive the engine without detaching first.
  void Attach(Engine& engine);
  void Detach();
  // The client attached to `engine`, or null.
  static RoomClient* Of(const Engine& engine);
  // Delivers every queued event, oldest first, with the local clock at
  // `nowMicros` (never earlier than the last pump's). Attach calls it.
  void Pump(std::int64_t nowMicros);

  // Listeners get every event, in the order they were added. Add and remove
  // them only on the main thread; one removed inside a handler gets nothing more.
  void AddListener(RoomListener& listener);
  void RemoveListener(RoomListener& listener);

  // ---- connection ----

  // The stored setting Connect uses (RoomUrl::kDefault until set).
  void SetUrl(RoomUrl url) { url_ = std::move(url); }
  const RoomUrl& url() const { return url_; }
  // Connects with the stored URL. Then OnConnected and OnConnectedToMaster,
  // or OnDisconnected(ConnectFailed). False while connecting or connected.
  // While a Disconnect is still closing, that connection's OnDisconnected
  // comes first and nothing more of it.
  bool Connect();
  // Closes the connection: OnDisconnected(ClientDisconnect) follows, and no
  // other event of that connection. Nothing when already disconnected or
  // disconnecting; while connecting it gives up the attempt.
  void Disconnect();

  ConnectionState state() const { return state_; }
  // Welcomed by the service (in a room or not, joining or leaving).
  bool IsConnected() const;
  // Welcomed and not between two rooms: Connected or InRoom.
  bool IsConnectedAndReady() const;
  bool InRoom() const { return state_ == ConnectionState::InRoom; }

  // ---- the local player ----

  // Stored, and sent to the service now when connected (else on connecting).
  // The nick must be a clean name (protocol::Validation); until one is set,
  // the client sends nothing of the player and others see an empty nick.
  bool SetNickName(std::string nick);
  // Merges `properties` into the stored ones (a key given again is replaced)
  // and sends them as SetNickName does. The avatar is "AX", an integer 0-255.
  bool SetCustomProperties(const protocol::Properties& properties);
  const std::string& nickName() const { return nick_; }
  const protocol::Properties& customProperties() const { return properties_; }

  // ---- matchmaking ----

  // OnJoinedRoom, or OnJoinRandomFailed (NoRoom when none has a place).
  bool JoinRandomRoom();
  // OnCreatedRoom and OnJoinedRoom as actor 1 and master, or OnCreateRoomFailed.
  bool CreateRoom(std::string name, RoomOptions options);
  // A random join or, when no room has a place, this room created, in one
  // step on the server: OnJoinedRoom (after OnCreatedRoom when created).
  bool JoinOrCreateRoom(std::string name, RoomOptions options);
  // A room of two for a friend, which random joins never find: OnCreatedRoom
  // and OnJoinedRoom as actor 1 and master, then its code as a RoomCode
  // message (OnOtherMessage); or OnCreateRoomFailed.
  bool CreatePrivateRoom(std::string name);
  // Into the friend's room whose code is given: OnJoinedRoom, or
  // OnJoinPrivateFailed (a wrong code, too many of them).
  bool JoinPrivateRoom(std::string code);
  // OnLeftRoom follows; the room's players and actor number are gone at once.
  bool LeaveRoom();
  // Opens or closes the room to joins and shows or hides it from random
  // joins; the master only. OnRoomStateChanged follows for everyone.
  bool SetRoomState(bool open, bool visible);

  // ---- the room ----

  // The current room, or null outside one.
  const RoomInfo* CurrentRoom() const { return InRoom() ? &room_ : nullptr; }
  // The room's players in actor order, the local one included; empty outside a room.
  const std::vector<RoomPlayer>& Players() const { return players_; }
  const RoomPlayer* Player(std::uint32_t actor) const;
  const RoomPlayer* LocalPlayer() const { return Player(localActor_); }
  const RoomPlayer* MasterClient() const { return Player(masterActor_); }
  bool IsMasterClient() const { return InRoom() && localActor_ == masterActor_; }
  // 0 outside a room.
  std::uint32_t LocalActor() const { return InRoom() ? localActor_ : 0; }

  // ---- a kept seat ----

  // This player's seat in the room's match, as the service gave it; none
  // outside a match. With it the client takes the seat back by itself when
  // the connection drops (Rejoining, then OnRejoined or OnDisconnected).
  const std::optional<protocol::Seat>& seat() const { return seat_; }
  // Takes a kept seat back on a new connection, for a game started again
  // after it was killed, trying as after a drop until `secondsLeft` have
  // passed. `players`: the room's players as last known, the local one
  // marked (the service's Rejoined does not repeat them). Only while
  // disconnected. OnRejoined follows, or OnDisconnected.
  bool Rejoin(protocol::Seat seat, double secondsLeft, std::vector<RoomPlayer> players);
  bool Rejoining() const { return state_ == ConnectionState::Rejoining; }

  // ---- remote calls and time ----

  // Calls `method` with `args` on the room's other clients (and, by target,
  // on this one: see CallTarget). In a room only; the service relays only
  // the game's own methods with their argument types. While rejoining, the
  // call waits and goes out once the seat is back (an All call's local copy
  // is then not made).
  bool Call(std::string method, protocol::Value::Array args, CallTarget target);
  // The service's shared millisecond stamp (32-bit, wrapping), estimated for
  // the time of the latest pump and kept up to date as stamps arrive. 0 until
  // the first stamp; it never runs backwards within one connection.
  std::int32_t ServerTimestamp() const { return serverNow_; }

  // ---- other messages ----

  // Sends any protocol message over the open connection, for features built
  // on the same connection (their answers come as OnOtherMessage). False
  // when not connected. The room's own requests should use the calls above,
  // which keep the client's state.
  bool Send(const protocol::ClientMessage& message);
  // Sends a message already encoded (a kind protocol/ does not know yet).
  bool SendFrame(protocol::Bytes frame);

 private:
  void Handle(std::span<const std::uint8_t> frame);
  void HandleMessage(std::span<const std::uint8_t> frame, const protocol::ServerMessage& message);
  void HandleRoomNews(const protocol::ServerMessage& message);
  void OnWelcome(const protocol::Welcome& m);
  void OnError(const protocol::Error& m);
  void OnJoined(const protocol::Joined& m);
  // While rejoining: the new connection's answers until the seat is back.
  void HandleRejoining(const protocol::ServerMessage& message);
  void OnRejoined(const protocol::Rejoined& m);
  // A dropped connection of a match with a kept seat: reconnect, don't end.
  bool MayRejoin(DisconnectCause cause) const;
  void StartRejoining(std::int64_t seatEndMicros, std::int64_t firstTryMicros);
  void TryRejoin();
  void SendCall(protocol::Call call);
  // Ends the connection from this side: the transport is closed, and the
  // listeners hear `cause` now; whatever the connection still reports is dropped.
  void GiveUp(DisconnectCause cause, const std::string& reason);
  void Ended(DisconnectCause cause, const std::string& reason);
  bool Refuse(const char* request, const std::string& why) const;
  void SendNow(const protocol::ClientMessage& message);
  void SendPlayer();
  void RequestTime();
  void ClearRoom();
  void UpdateClock();
  RoomPlayer* MutablePlayer(std::uint32_t actor);
  template <class F>
  void Notify(F&& f);

  std::unique_ptr<Transport> transport_;
  std::shared_ptr<RoomInbox> inbox_;
  std::uint64_t connection_ = 0;  // the number of the current connection's entries
  Engine* engine_ = nullptr;
  int hook_ = 0;
  std::vector<RoomListener*> listeners_;

  RoomUrl url_;
  ConnectionState state_ = ConnectionState::Disconnected;
  // What the last join or create request was, to route a refusal.
  protocol::Kind pendingJoin_ = protocol::Kind::JoinRandom;
  std::string nick_;
  protocol::Properties properties_;

  RoomInfo room_;
  std::vector<RoomPlayer> players_;
  std::uint32_t localActor_ = 0;
  std::uint32_t masterActor_ = 0;

  std::optional<protocol::Seat> seat_;
  // On the local clock: when the service lets the seat go, and the next try.
  std::int64_t seatEnd_ = 0;
  std::int64_t retryAt_ = 0;
  std::int64_t backoff_ = 0;
  bool attemptOpen_ = false;  // a rejoining connection is open or opening
  bool rejoinAsked_ = false;  // it was welcomed and has sent Rejoin
  // The Rejoined whose moves are still coming in MoreMoves.
  std::optional<protocol::Rejoined> gathering_;
  // This player's moves in the match as sent, to send again those the
  // service did not get; and the calls made while rejoining.
  std::vector<protocol::Call> moves_;
  std::vector<protocol::Call> unsent_;
  std::uint32_t lastSeq_ = 0;  // the number of our latest move

  ServerClock clock_;
  std::int64_t nowMicros_ = 0;
  std::int32_t serverNow_ = 0;
  std::uint32_t nextToken_ = 1;
  std::optional<std::pair<std::uint32_t, std::int64_t>> timeRequest_;  // token, sent at
  std::int64_t nextTimeRequest_ = 0;
};

}  // namespace engine
