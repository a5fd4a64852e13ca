#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/ErrorCode.h"
#include "protocol/Value.h"

namespace protocol {

// Every message is a msgpack array whose first element is its kind. Client
// kinds are below 64, server kinds from 64.
enum class Kind : std::uint8_t {
  SetPlayer = 1,
  JoinRandom = 2,
  CreateRoom = 3,
  LeaveRoom = 4,
  SetRoomState = 5,
  Call = 6,
  GetTime = 7,
  JoinOrCreate = 8,
  SignIn = 9,
  ReportScore = 10,
  GetLeaderboard = 11,
  GetRatings = 12,
  Rejoin = 13,
  CreatePrivate = 14,
  JoinPrivate = 15,

  Welcome = 64,
  Error = 65,
  Joined = 66,
  PlayerEntered = 67,
  PlayerLeft = 68,
  MasterChanged = 69,
  LeftRoom = 70,
  RoomState = 71,
  PlayerUpdated = 72,
  Relayed = 73,
  Time = 74,
  SignedIn = 75,
  ScoreReported = 76,
  Leaderboard = 77,
  Clocks = 78,
  MatchEnded = 79,
  Ratings = 80,
  Seat = 81,
  Away = 82,
  Back = 83,
  Rejoined = 84,
  Ack = 85,
  RoomCode = 86,
  MoreMoves = 87,
};

constexpr int kProtocolVersion = 1;

// Who gets a call besides its sender's own handling.
enum class Target : std::uint8_t {
  // The other players of the room. A client that wants "all" runs its own copy
  // at once and sends to the others.
  Others = 0,
  // Every player of the room, the sender included, in the server's order.
  AllViaServer = 1,
};

// ---- client to server ----

struct SetPlayer {
  std::string nick;
  Properties properties;
  friend bool operator==(const SetPlayer&, const SetPlayer&) = default;
};
struct JoinRandom {
  friend bool operator==(const JoinRandom&, const JoinRandom&) = default;
};
struct CreateRoom {
  std::string name;
  std::uint32_t maxPlayers = 2;
  bool open = true;
  bool visible = true;
  friend bool operator==(const CreateRoom&, const CreateRoom&) = default;
};
struct LeaveRoom {
  friend bool operator==(const LeaveRoom&, const LeaveRoom&) = default;
};
// Only the room's master may change these.
struct SetRoomState {
  bool open = false;
  bool visible = false;
  friend bool operator==(const SetRoomState&, const SetRoomState&) = default;
};
// A move call may carry its number among its sender's moves of the match (1,
// 2, 3 …): the service then acknowledges it and drops a repeat, so that a
// move resent after a lost connection is judged and relayed once. Without
// one (an older game) the move is judged as it comes, unacknowledged.
struct Call {
  Target target = Target::Others;
  std::string method;
  Value::Array args;
  std::optional<std::uint32_t> seq = std::nullopt;
  friend bool operator==(const Call&, const Call&) = default;
};
// Joins a random room as JoinRandom does or, when none has a place, creates
// this one, in one step: players searching at the same moment meet instead of
// each waiting in a room of their own.
struct JoinOrCreate {
  CreateRoom room;
  friend bool operator==(const JoinOrCreate&, const JoinOrCreate&) = default;
};
struct GetTime {
  std::uint32_t token = 0;
  friend bool operator==(const GetTime&, const GetTime&) = default;
};

// Signs in to an account, creating one when `token` is empty. `name` is
// what the leaderboard shows; a later sign-in may change it.
struct SignIn {
  std::string token;
  std::string name;
  friend bool operator==(const SignIn&, const SignIn&) = default;
};
// The account's whole count on one leaderboard, never a difference.
struct ReportScore {
  std::string token;
  std::string board;
  std::int64_t score = 0;
  friend bool operator==(const ReportScore&, const ReportScore&) = default;
};
// The top `count` entries of a board, and the rank of the account whose
// token is given (none asked for with an empty token).
struct GetLeaderboard {
  std::string token;
  std::string board;
  std::uint32_t count = 0;
  friend bool operator==(const GetLeaderboard&, const GetLeaderboard&) = default;
};

// The best `count` ratings, and the asker's own when `token` names an account.
struct GetRatings {
  std::string token;
  std::uint32_t count = 0;
  friend bool operator==(const GetRatings&, const GetRatings&) = default;
};

// Takes back the seat of a match this player's connection dropped out of,
// with the token its Seat gave.
struct Rejoin {
  std::string token;
  friend bool operator==(const Rejoin&, const Rejoin&) = default;
};

// Creates a room of two that random joins never find: only the code the
// service answers with (RoomCode, after Joined) lets a friend in.
struct CreatePrivate {
  std::string name;
  friend bool operator==(const CreatePrivate&, const CreatePrivate&) = default;
};
// Joins the private room whose code a friend gave.
struct JoinPrivate {
  std::string code;
  friend bool operator==(const JoinPrivate&, const JoinPrivate&) = default;
};

using ClientMessage = std::variant<SetPlayer, JoinRandom, CreateRoom, LeaveRoom, SetRoomState, Call,
                                   GetTime, JoinOrCreate, SignIn, ReportScore, GetLeaderboard,
                                   GetRatings, Rejoin, CreatePrivate, JoinPrivate>;

// ---- server to client ----

struct PlayerInfo {
  std::uint32_t actor = 0;
  std::string nick;
  Properties properties;
  friend bool operator==(const PlayerInfo&, const PlayerInfo&) = default;
};

struct Welcome {
  std::uint32_t version = kProtocolVersion;
  std::int32_t serverTime = 0;
  friend bool operator==(const Welcome&, const Welcome&) = default;
};
struct Error {
  ErrorCode code = ErrorCode::Malformed;
  // The refused request's kind; 0 when it had none that could be read.
  std::uint8_t requestKind = 0;
  friend bool operator==(const Error&, const Error&) = default;
};
// The answer to JoinRandom and CreateRoom; `players` includes the receiver.
struct Joined {
  std::string room;
  std::uint32_t actor = 0;
  std::uint32_t master = 0;
  std::uint32_t maxPlayers = 0;
  bool open = true;
  bool visible = true;
  std::vector<PlayerInfo> players;
  friend bool operator==(const Joined&, const Joined&) = default;
};
struct PlayerEntered {
  PlayerInfo player;
  friend bool operator==(const PlayerEntered&, const PlayerEntered&) = default;
};
enum class LeaveCause : std::uint8_t { Left = 0, Disconnected = 1 };
struct PlayerLeft {
  std::uint32_t actor = 0;
  LeaveCause cause = LeaveCause::Left;
  friend bool operator==(const PlayerLeft&, const PlayerLeft&) = default;
};
struct MasterChanged {
  std::uint32_t actor = 0;
  friend bool operator==(const MasterChanged&, const MasterChanged&) = default;
};
struct LeftRoom {
  friend bool operator==(const LeftRoom&, const LeftRoom&) = default;
};
struct RoomState {
  bool open = false;
  bool visible = false;
  friend bool operator==(const RoomState&, const RoomState&) = default;
};
struct PlayerUpdated {
  PlayerInfo player;
  friend bool operator==(const PlayerUpdated&, const PlayerUpdated&) = default;
};
struct Relayed {
  std::uint32_t sender = 0;
  std::int32_t serverTime = 0;
  std::string method;
  Value::Array args;
  friend bool operator==(const Relayed&, const Relayed&) = default;
};
struct Time {
  std::uint32_t token = 0;
  std::int32_t serverTime = 0;
  friend bool operator==(const Time&, const Time&) = default;
};

// The answer to SignIn: the token to keep (the one sent, or a new account's)
// and the account as the service knows it.
struct SignedIn {
  std::string token;
  std::uint32_t account = 0;
  std::string name;
  friend bool operator==(const SignedIn&, const SignedIn&) = default;
};
// The answer to ReportScore: what the board now holds for the account.
struct ScoreReported {
  std::string board;
  std::int64_t score = 0;
  friend bool operator==(const ScoreReported&, const ScoreReported&) = default;
};
struct LeaderboardEntry {
  std::uint32_t rank = 0;
  std::string name;
  std::int64_t score = 0;
  friend bool operator==(const LeaderboardEntry&, const LeaderboardEntry&) = default;
};
// The answer to GetLeaderboard. `own` has the asking account's entry, or is
// empty when no token was given or the account has no score on the board.
struct Leaderboard {
  std::string board;
  std::uint32_t total = 0;
  std::vector<LeaderboardEntry> entries;
  std::vector<LeaderboardEntry> own;
  friend bool operator==(const Leaderboard&, const Leaderboard&) = default;
};

// The service's clocks of a room's match, sent whenever a turn starts: the
// side to move (its actor), both players' time left in milliseconds as the
// turn started, and the server time at which the side to move's time began to
// run.
struct Clocks {
  std::uint32_t toMove = 0;
  std::int32_t whiteMs = 0;
  std::int32_t blackMs = 0;
  std::int32_t serverTime = 0;
  friend bool operator==(const Clocks&, const Clocks&) = default;
};

// Why a match ended. The first five are the match's own endings; the others
// name a move call the service refused, which loses the match for its sender.
enum class Verdict : std::uint8_t {
  Mate = 1,         // the side to move has no move and stands in check
  NoMove = 2,       // the side to move has no move
  BareKing = 3,     // the side to move has nothing but its king: a draw
  TimeOut = 4,      // the loser's time ran out on the service's clock
  Left = 5,         // the loser left the room or lost its connection
  Undecodable = 6,  // the move list is not a list of move records
  OutOfTurn = 7,
  NotOwnPiece = 8,  // a record starts on a square without a piece of the sender's
  IllegalMove = 9,
  BadPromotion = 10,  // a promotion index that is no choice of the sender's, or one missing
  FalseClaim = 11,    // the turn, draw or check-mate the call states is not the position's
};
constexpr Verdict kLastVerdict = Verdict::FalseClaim;

// The service's verdict, the same for both players: the winner's actor (0
// for a draw), why, and both players' time left.
struct MatchEnded {
  std::uint32_t winner = 0;
  Verdict reason = Verdict::Mate;
  std::int32_t whiteMs = 0;
  std::int32_t blackMs = 0;
  friend bool operator==(const MatchEnded&, const MatchEnded&) = default;
};

// One account's Glicko-2 rating, rounded, and the matches it won by the
// service's verdicts (never a reported count).
struct RatingEntry {
  std::uint32_t rank = 0;
  std::string name;
  std::int64_t rating = 0;
  std::int64_t deviation = 0;
  std::int64_t wins = 0;
  friend bool operator==(const RatingEntry&, const RatingEntry&) = default;
};
// The answer to GetRatings: every rated account counted, the best first.
struct Ratings {
  std::uint32_t total = 0;
  std::vector<RatingEntry> entries;
  std::vector<RatingEntry> own;
  friend bool operator==(const Ratings&, const Ratings&) = default;
};

// Sent to each player as its match starts: the token that takes its seat back
// after a dropped connection, and for how many seconds a seat is kept.
struct Seat {
  std::string token;
  std::uint32_t seconds = 0;
  friend bool operator==(const Seat&, const Seat&) = default;
};
// The other player's connection dropped: its seat is kept `secondsLeft` more.
struct Away {
  std::uint32_t actor = 0;
  std::uint32_t secondsLeft = 0;
  friend bool operator==(const Away&, const Away&) = default;
};
// The other player took its seat back.
struct Back {
  std::uint32_t actor = 0;
  friend bool operator==(const Back&, const Back&) = default;
};
// The answer to Rejoin: the room, the seat's actor, the match's moves so far
// (each the arguments of its move call), oldest first, as many as fit one
// message, how many of the rejoining player's own moves the service has taken
// (those numbered after `acked` are to be sent again) and how many moves the
// match holds. MoreMoves with the rest follow when `moves` holds fewer than
// `total`, then Clocks.
struct Rejoined {
  std::string room;
  std::uint32_t actor = 0;
  Value::Array moves;
  std::uint32_t acked = 0;
  std::uint32_t total = 0;
  friend bool operator==(const Rejoined&, const Rejoined&) = default;
};
// The next of a rejoined match's moves, oldest first.
struct MoreMoves {
  Value::Array moves;
  friend bool operator==(const MoreMoves&, const MoreMoves&) = default;
};
// The service has taken the sender's move numbered `seq` (or had it already).
struct Ack {
  std::uint32_t seq = 0;
  friend bool operator==(const Ack&, const Ack&) = default;
};

// The code of the private room just created, for its creator to pass on.
struct RoomCode {
  std::string code;
  friend bool operator==(const RoomCode&, const RoomCode&) = default;
};

using ServerMessage =
    std::variant<Welcome, Error, Joined, PlayerEntered, PlayerLeft, MasterChanged, LeftRoom,
                 RoomState, PlayerUpdated, Relayed, Time, SignedIn, ScoreReported, Leaderboard,
                 Clocks, MatchEnded, Ratings, Seat, Away, Back, Rejoined, RoomCode, Ack,
                 MoreMoves>;

}  // namespace protocol
