// The room logic's side of rooms kept outside the process: each change of a
// match kept before its players hear of it, and a room whose process died
// taken over by the first of its players to rejoin here.
#include <algorithm>

#include "protocol/Codec.h"
#include "protocol/RejoinMessages.h"
#include "server/RoomService.h"

namespace server {

using protocol::ErrorCode;

namespace {

SharedBytes Shared(const protocol::ServerMessage& message) {
  return std::make_shared<const protocol::Bytes>(protocol::Encode(message));
}

}  // namespace

// Needs a room with a match, since GetMatch() is dereferenced unchecked; Keep tests for one first.
// Seats follow the order of Members(), and RoomSnapshot::Decode later refuses a head whose actors
// are not in rising order.
RoomSnapshot RoomService::SnapshotOf(const Room& room, std::int64_t nowMs) const {
  RoomSnapshot s;
  s.name = room.Name();
  s.capacity = room.Capacity();
  s.open = room.Open();
  s.visible = room.Visible();
  s.master = room.Master();
  s.nextActor = room.NextActor();
  for (const Room::Member& m : room.Members()) {
    const Conn& c = conns_.at(m.conn);
    s.seats.push_back({m.actor, c.seat, c.nick, c.properties, c.account, c.away, c.awayUntilMs});
  }
  s.match = room.GetMatch()->State();
  s.savedAtMs = nowMs;
  return s;
}

// Returns false in one case: LetGo has erased the room, so the caller's `room` then refers to
// nothing and must not be touched again. A failed save still returns true, and play goes on.
// `force` skips the comparison of change counts, for when something other than the match has
// changed.
bool RoomService::Keep(Room& room, bool force, std::int64_t nowMs, Actions& out) {
  const Match* match = room.GetMatch();
  if (store_ == nullptr || match == nullptr || (!force && match->Changes() == room.KeptChanges())) {
    return true;
  }
  // The count is noted before the write, so a save that fails is not repeated until the match
  // changes again or a caller forces it.
  room.SetKeptChanges(match->Changes());
  if (match->Over()) {
    store_->Forget(room.Id());
    return true;
  }
  switch (store_->Save(room.Id(), SnapshotOf(room, nowMs))) {
    case RoomStore::Saved::Kept:
    case RoomStore::Saved::Failed:  // the store says so in the log
      return true;
    case RoomStore::Saved::ClaimedElsewhere:
      LetGo(room, out);
      return false;
  }
  return true;
}

void RoomService::LetGo(Room& room, Actions& out) {
  log_("room " + std::to_string(room.Id()) +
       " was taken over by another process; its players are sent there");
  std::vector<ConnId> members;
  for (const Room::Member& m : room.Members()) {
    members.push_back(m.conn);
  }
  // Messages already queued for these players tell of a change the store has refused, which the
  // new holder of the room does not have, so they are taken back before they go out.
  std::erase_if(out.sends, [&](const Actions::Send& send) {
    return std::find(members.begin(), members.end(), send.to) != members.end();
  });
  for (ConnId id : members) {
    Conn& c = conns_.at(id);
    if (c.seat) {
      seats_.erase(*c.seat);
    }
    // An away member has no live connection to close, so its entry is simply erased. A connected
    // one stays in the table without room or seat and is told to close.
    if (c.away) {
      std::erase(away_, id);
      conns_.erase(id);
      continue;
    }
    c.room = 0;
    c.actor = 0;
    c.seat.reset();
    c.closing = true;
    out.closes.push_back({id, protocol::CloseCode::GoingAway, "room moved"});
  }
  deadlines_.Remove(room.Id());
  matchmaker_.Remove(room.Id());
  // Comes last because it destroys `room`, whose id the lines above still use.
  rooms_.erase(room.Id());
}

// Claims the kept room first and checks it afterwards. On success it returns no error, and `conn`
// is then a member of the rebuilt room with its messages queued in `out`. The store must be set,
// as it is used without a test.
std::optional<ErrorCode> RoomService::TakeOver(ConnId id, Conn& conn, const Tokens::Hash& seat,
                                               std::int64_t nowMs, Actions& out) {
  const RoomId roomId = matchmaker_.NewRoomId();
  RoomStore::Claim claim = store_->ClaimSeat(seat, roomId, nowMs);
  switch (claim.outcome) {
    case RoomStore::Claim::Outcome::NoSeat:
      return ErrorCode::NoSeat;
    case RoomStore::Claim::Outcome::Held:
      // Its process lives, or has not been gone long enough to be sure:
      // the player tries again.
      return ErrorCode::Busy;
    case RoomStore::Claim::Outcome::Failed:
      return ErrorCode::ServiceFailed;
    case RoomStore::Claim::Outcome::Claimed:
      break;
  }
  const RoomSnapshot& kept = *claim.room;
  std::string error;
  std::optional<Match> match = Match::Rebuild(kept.match, error);
  const auto own = std::find_if(kept.seats.begin(), kept.seats.end(),
                                [&](const RoomSnapshot::Seat& s) { return s.token == seat; });
  if (!match) {
    error = "its match " + error;
  } else if (match->Over()) {
    error = "its match is over";
  } else if (own == kept.seats.end() || (own->away && own->awayUntilMs <= nowMs)) {
    error = "the seat is no longer kept";
  }
  if (!error.empty()) {
    log_("room " + std::to_string(roomId) + " taken over cannot go on: " + error);
    // The claim has succeeded by now, so a room that cannot go on is removed here instead of being
    // left kept under this process.
    store_->Forget(roomId);
    return ErrorCode::NoSeat;
  }
  Room& room = rooms_.try_emplace(roomId, roomId, kept.name, kept.capacity, kept.open, kept.visible)
                   .first->second;
  std::vector<Room::Member> members;
  for (const RoomSnapshot::Seat& s : kept.seats) {
    const bool rejoiner = s.token == seat;
    // The other players have no connection here yet, so each gets an id from nextAbsent_ to hold
    // its seat in conns_ and seats_.
    const ConnId at = rejoiner ? id : nextAbsent_++;
    members.push_back({at, s.actor});
    Conn& c = rejoiner ? conn
                       : conns_
                             .try_emplace(at, Conn{"(taken over)",
                                                   "",
                                                   {},
                                                   RateLimiter(settings_.messagesPerSecond,
                                                               settings_.burst, nowMs)})
                             .first->second;
    c.room = roomId;
    c.actor = s.actor;
    c.nick = s.nick;
    c.properties = s.properties;
    c.account = s.account;
    c.seat = s.token;
    if (s.token) {
      seats_[*s.token] = at;
    }
    if (!rejoiner) {
      // Every connection of the dead process dropped with it: each seat
      // is kept as a dropped one's, for no longer than it already was.
      c.away = true;
      c.closing = true;
      // With now 100000 and rejoinMs 60000 a seat is kept until 160000, but one already away until
      // 130000 keeps 130000.
      c.awayUntilMs = nowMs + settings_.rejoinMs;
      if (s.away) {
        c.awayUntilMs = std::min(c.awayUntilMs, s.awayUntilMs);
      }
      away_.push_back(at);
    }
  }
  room.Restore(std::move(members), kept.nextActor, kept.master, std::move(*match));
  deadlines_.Set(roomId, room.GetMatch()->NextTickMs());
  log_("connection " + std::to_string(id) + " took over room " + std::to_string(roomId) +
       " as actor " + std::to_string(conn.actor) + " from a process that is gone");
  const Match& m = *room.GetMatch();
  for (const protocol::ServerMessage& part :
       protocol::RejoinMessages(room.Name(), conn.actor, m.Moves(), m.Taken(conn.actor))) {
    out.sends.push_back({id, Shared(part)});
  }
  out.sends.push_back({id, Shared(m.ClocksNow())});
  for (const Room::Member& member : room.Members()) {
    const Conn& c = conns_.at(member.conn);
    if (c.away) {
      // Clamped at 0 because a negative rest would wrap in the unsigned cast. Seconds are rounded
      // down, so 1999 ms is sent as 1.
      const std::int64_t left = std::max<std::int64_t>(0, c.awayUntilMs - nowMs);
      out.sends.push_back(
          {id, Shared(protocol::Away{member.actor, static_cast<std::uint32_t>(left / 1000)})});
    }
  }
  // Forced so that the new away deadlines are kept too. If another process has claimed the room
  // meanwhile, LetGo takes back the sends queued above and closes the connection, so `room` and
  // `m` must not be used after this.
  Keep(room, true, nowMs, out);
  return std::nullopt;
}

}  // namespace server
