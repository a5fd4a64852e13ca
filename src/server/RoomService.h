#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "protocol/Messages.h"
#include "server/AccountStore.h"
#include "server/Actions.h"
#include "server/MatchDeadlines.h"
#include "server/Matchmaker.h"
#include "server/PrivateRooms.h"
#include "server/RateLimiter.h"
#include "server/Room.h"
#include "server/RoomStore.h"
#include "server/Tokens.h"

namespace server {

struct ServiceSettings {
  // Messages a connection may send: a steady rate and a burst on top.
  double messagesPerSecond = 30;
  double burst = 60;
  // Refused requests a connection may make before it is closed.
  int maxViolations = 10;
  // The leaderboards that take scores.
  std::vector<std::string> boards = {"cornerchess-wins01"};
  // New accounts, for the whole service: a steady rate and a burst.
  double accountsPerSecond = 2;
  double accountBurst = 50;
  // New accounts from one address, whatever its connections: one a minute,
  // with a few at once for a household behind one address.
  double accountsPerAddressPerSecond = 1.0 / 60;
  double accountAddressBurst = 5;
  // The matches of rooms of two: clocks and the start.
  MatchSettings match;
  // How long the seat of a match player whose connection dropped is kept for
  // it to take back with its token; 0 keeps none (a drop loses the match).
  std::int64_t rejoinMs = 60000;
  // Wrong rejoin tokens one connection may present.
  int maxRejoinGuesses = 3;
  // Wrong private room codes one connection may try.
  int maxCodeGuesses = 5;
  // This process's number among those that share matchmaking; 0 alone.
  std::uint32_t process = 0;
  // Glicko-2's constraint on how fast a rating's volatility changes.
  double ratingTau = 0.75;
};

// The room logic of the whole server: connections' players, rooms and
// matchmaking, as messages in and messages out. It touches no socket and
// reads no clock; the caller serialises calls and passes the time in
// milliseconds of a steady clock, whose wrapped value is the server time.
class RoomService {
 public:
  // `accounts` keeps the accounts and scores; without one the service keeps
  // them in memory for its own life. `store` keeps the matches for other
  // processes to take over; without one they live and die with this one.
  RoomService(Matchmaker& matchmaker, ServiceSettings settings, Logger log,
              AccountStore* accounts = nullptr, RoomStore* store = nullptr);

  // A new connection from `peer` ("ADDRESS:PORT" or "[ADDRESS]:PORT"); it gets Welcome.
  Actions Connect(ConnId conn, std::string peer, std::int64_t nowMs);
  // One WebSocket message. A text message is malformed: the protocol is binary.
  Actions Receive(ConnId conn, std::span<const std::uint8_t> bytes, bool binary,
                  std::int64_t nowMs);
  // The connection has started to close: from now on its messages are not
  // read, and its room hears at once that the player disconnected. A close
  // the client began (`byPeer`) leaves a match; any other keeps the seat.
  Actions Closing(ConnId conn, std::int64_t nowMs, bool byPeer);
  // The connection is gone; its room hears that the player disconnected.
  Actions Disconnect(ConnId conn, std::int64_t nowMs);
  // Time passes: matches start their clocks and flags fall. Call it often
  // (every 100 ms serves); the verdicts are as exact as the calls.
  Actions Tick(std::int64_t nowMs);
  // Closes every connection for a stop; the rooms go with their players.
  Actions Shutdown();
  // A player handed over by another process (see Actions::handovers) comes to
  // the room whose place it took, as connection `conn`; it was welcomed there.
  Actions Adopt(ConnId conn, const Handover& handover, std::int64_t nowMs);
  // A violation the transport saw (a frame over the limit), for the log.
  void NoteViolation(ConnId conn, std::string_view what);
  // While set, requests to join or create a room are refused as Busy: the
  // caller's thread is behind and takes on no new matches.
  void SetRefusingMatches(bool refusing) { refusingMatches_ = refusing; }

  std::size_t ConnectionCount() const { return conns_.size(); }
  std::size_t RoomCount() const { return rooms_.size(); }
  // The room that `conn` is in, or null.
  const Room* RoomOf(ConnId conn) const;

 private:
  struct Conn {
    std::string peer;
    std::string nick;
    protocol::Properties properties;
    RateLimiter limiter;
    RoomId room = 0;
    std::uint32_t actor = 0;
    int violations = 0;
    bool closing = false;
    bool createdAccount = false;
    // The account signed in on this connection; 0 for none.
    std::uint32_t account = 0;
    // The hash of the token that takes this player's match seat back.
    std::optional<Tokens::Hash> seat = std::nullopt;
    // The connection dropped; its seat is kept until `awayUntilMs`.
    bool away = false;
    std::int64_t awayUntilMs = 0;
    int rejoinGuesses = 0;
    int codeGuesses = 0;
  };

  void Refuse(ConnId id, Conn& conn, protocol::ErrorCode code, std::uint8_t kind, Actions& out);
  void Handle(ConnId id, Conn& conn, const protocol::ClientMessage& message, std::int64_t nowMs,
              Actions& out);
  // False when no listed room has a place. A place in a room of another
  // process hands the player over there (`orCreate` goes with it), and the
  // connection is forgotten here.
  bool JoinAtRandom(ConnId id, Conn& conn, std::uint8_t kind, const protocol::CreateRoom* orCreate,
                    std::int64_t nowMs, Actions& out);
  void HandOver(ConnId id, const Conn& conn, const Matchmaker::Place& place, std::uint8_t kind,
                const protocol::CreateRoom* orCreate, Actions& out);
  // False when the name is taken.
  bool Create(ConnId id, Conn& conn, const protocol::CreateRoom& options, std::int64_t nowMs,
              Actions& out);
  void Enter(ConnId id, Conn& conn, Room& room, std::int64_t nowMs, Actions& out);
  // A room for a friend, answered with Joined and its code.
  void CreatePrivate(ConnId id, Conn& conn, const protocol::CreatePrivate& request,
                     std::int64_t nowMs, Actions& out);
  // Into the friend's room whose code is given, a few wrong codes at most.
  void JoinPrivate(ConnId id, Conn& conn, const protocol::JoinPrivate& request, std::int64_t nowMs,
                   Actions& out);
  // Gives each player of a new match the token of its seat.
  void GiveSeats(const Room& room, Actions& out);
  // Keeps the seat of a dropped match player; false when there is none to keep.
  bool KeepSeat(ConnId id, Conn& conn, std::int64_t nowMs, Actions& out);
  // The kept seat's player leaves its room for good and is forgotten.
  void ReleaseSeat(ConnId id, std::int64_t nowMs, Actions& out);
  void Rejoin(ConnId id, Conn& conn, const protocol::Rejoin& request, std::int64_t nowMs,
              Actions& out);
  // Keeps the room's match in the store when it changed (or `force`), and
  // forgets it there once over. False when another process has claimed the
  // room: it is gone from here then.
  bool Keep(Room& room, bool force, std::int64_t nowMs, Actions& out);
  RoomSnapshot SnapshotOf(const Room& room, std::int64_t nowMs) const;
  // Gives up a room another process holds now: its players are closed, to
  // rejoin there, and nothing this call had for them is sent.
  void LetGo(Room& room, Actions& out);
  // Takes over the kept room of a seat whose process is gone, seating `id`
  // in it; the error to answer when there is none to take.
  std::optional<protocol::ErrorCode> TakeOver(ConnId id, Conn& conn, const Tokens::Hash& seat,
                                              std::int64_t nowMs, Actions& out);
  void LeaveRoom(ConnId id, Conn& conn, protocol::LeaveCause cause, std::int64_t nowMs,
                 Actions& out);
  void HandleCall(ConnId id, Conn& conn, Room& room, const protocol::Call& call, std::int64_t nowMs,
                  Actions& out);
  // Sends what the room's match answered, rates a finished match,
  // reschedules the match's next tick and keeps the match. False when the
  // room is gone from here (see Keep).
  bool Publish(Room& room, const Match::Result& result, std::int64_t nowMs, Actions& out);
  void RateMatch(const Room& room, const protocol::MatchEnded& verdict);
  // Whether `address` may make one more account now.
  bool AddressMayCreate(const std::string& address, std::int64_t nowMs);
  // To every member of `room` but `except` (0: to all).
  void Broadcast(const Room& room, ConnId except, const protocol::ServerMessage& message,
                 Actions& out) const;
  protocol::PlayerInfo InfoOf(const Conn& conn) const;
  void SignIn(ConnId id, Conn& conn, const protocol::SignIn& request, std::int64_t nowMs,
              Actions& out);
  void ReportScore(ConnId id, Conn& conn, const protocol::ReportScore& request, Actions& out);
  void SendLeaderboard(ConnId id, Conn& conn, const protocol::GetLeaderboard& request,
                       Actions& out);
  void SendRatings(ConnId id, Conn& conn, const protocol::GetRatings& request, Actions& out);
  // Whether an account request is well formed and there is a store to serve
  // it; refuses it otherwise.
  template <class Request>
  bool Admit(ConnId id, Conn& conn, const Request& request, std::uint8_t kind, Actions& out);
  // Whether `board` takes scores; refuses the request otherwise.
  bool OnKnownBoard(ConnId id, Conn& conn, const std::string& board, std::uint8_t kind,
                    Actions& out);
  // Logs what the store failed to do and refuses the request.
  void StoreFailed(ConnId id, Conn& conn, const std::string& what, std::uint8_t kind, Actions& out);
  // The account of a well-formed token; refuses the request and answers none
  // when there is none or the store failed.
  std::optional<AccountStore::Account> AccountOf(ConnId id, Conn& conn, const std::string& token,
                                                 std::uint8_t kind, Actions& out);
  // The account asking for a ranking, none for an empty token; false when
  // the request was refused.
  bool AskerOf(ConnId id, Conn& conn, const std::string& token, std::uint8_t kind, Actions& out,
               std::optional<std::uint32_t>& asker);

  Matchmaker& matchmaker_;
  ServiceSettings settings_;
  Logger log_;
  std::unordered_map<ConnId, Conn> conns_;
  std::unordered_map<RoomId, Room> rooms_;
  PrivateRooms privateRooms_;
  // Rooms whose match is under way, by when their clocks need a tick.
  MatchDeadlines deadlines_;
  // Every seat's token hash, to the connection holding the seat.
  std::map<Tokens::Hash, ConnId> seats_;
  // The connections of kept seats.
  std::vector<ConnId> away_;
  RoomStore* store_;
  // Connection numbers for the seats of taken-over rooms whose players have
  // not come back: far above any the transport gives.
  ConnId nextAbsent_ = ConnId{1} << 62;
  std::unique_ptr<AccountStore> ownAccounts_;
  AccountStore* accounts_;
  std::optional<RateLimiter> newAccounts_;
  bool refusingMatches_ = false;
  std::unordered_map<std::string, RateLimiter> newAccountsByAddress_;
};

}  // namespace server
