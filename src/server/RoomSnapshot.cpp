/*
 * Turns a room's snapshot into bytes and reads it back with every field checked. Values are
 * written as arrays whose fields are known by position alone, so each writing function and its
 * reading counterpart must agree on order and count. On the way back, Decode checks the version,
 * reads the head through Reader, then compares the seats with the room and the moves with their
 * count. A failed check throws Fail, which Decode turns into its error text, so callers see an
 * empty result instead of an exception.
 */
#include "server/RoomSnapshot.h"

#include <algorithm>
#include <limits>

#include "protocol/Codec.h"
#include "protocol/Validation.h"

namespace server {

using protocol::Value;

namespace {

// The head's layout; a new layout gets a new number, so that an older
// process refuses what it cannot read instead of misreading it.
constexpr std::int64_t kVersion = 1;
// head > seats > seat > properties > property > a property's value (an array at most).
constexpr std::uint32_t kHeadDepth = 7;
// A move call's arguments > its rotation.
constexpr std::uint32_t kMoveDepth = 2;

// Thrown by Reader and the Read functions and caught in Decode; `why` becomes the caller's error
// text.
struct Fail {
  std::string why;
};

// The fields of one array, read with their types.
class Reader {
 public:
  // The exact count is checked once here, and At then indexes without a check, so callers must
  // keep to positions below `count`. The reader holds pointers to the value's items and to `what`,
  // both of which must outlive it.
  Reader(const Value& value, std::size_t count, const char* what) : what_(what) {
    items_ = value.AsArray();
    if (items_ == nullptr || items_->size() != count) {
      throw Fail{std::string(what) + " is not an array of " + std::to_string(count)};
    }
  }
  const Value& At(std::size_t i) const { return (*items_)[i]; }
  // Both bounds are inclusive. A value of another type and one out of range fail alike.
  std::int64_t Int(std::size_t i, std::int64_t min = std::numeric_limits<std::int64_t>::min(),
                   std::int64_t max = std::numeric_limits<std::int64_t>::max()) const {
    const std::int64_t* v = At(i).AsInt();
    if (v == nullptr || *v < min || *v > max) {
      Bad(i);
    }
    return *v;
  }
  std::uint32_t Uint(std::size_t i) const {
    // The range is checked before the cast, so -1 is refused instead of turning into 4294967295,
    // and 4294967296 instead of turning into 0.
    return static_cast<std::uint32_t>(Int(i, 0, std::numeric_limits<std::uint32_t>::max()));
  }
  bool Bool(std::size_t i) const {
    const bool* v = At(i).AsBool();
    if (v == nullptr) {
      Bad(i);
    }
    return *v;
  }
  const std::string& Str(std::size_t i) const {
    const std::string* v = At(i).AsString();
    if (v == nullptr) {
      Bad(i);
    }
    return *v;
  }
  const Value::Array& Array(std::size_t i) const {
    const Value::Array* v = At(i).AsArray();
    if (v == nullptr) {
      Bad(i);
    }
    return *v;
  }
  // Being noreturn, it lets the getters dereference their pointer right after the test. Fields are
  // numbered from 0 in the message.
  [[noreturn]] void Bad(std::size_t i) const {
    throw Fail{std::string(what_) + "'s field " + std::to_string(i) + " is out of place"};
  }

 private:
  const Value::Array* items_;
  const char* what_;
};

// The order is the one ReadSeat reads by index. A seat without a token is written with nil in its
// place, so the later fields keep their positions.
Value SeatValue(const RoomSnapshot::Seat& seat) {
  Value::Array properties;
  for (const protocol::Property& p : seat.properties) {
    properties.emplace_back(Value::Array{p.key, p.value});
  }
  return Value::Array{
      static_cast<std::int64_t>(seat.actor),
      seat.token ? Value(protocol::Bytes(seat.token->begin(), seat.token->end())) : Value(),
      seat.nick,
      std::move(properties),
      static_cast<std::int64_t>(seat.account),
      seat.away,
      seat.awayUntilMs};
}

RoomSnapshot::Seat ReadSeat(const Value& value) {
  const Reader r(value, 7, "a seat");
  RoomSnapshot::Seat seat;
  seat.actor = r.Uint(0);
  if (!r.At(1).IsNil()) {
    const protocol::Bytes* token = r.At(1).AsBytes();
    // The hash has a fixed size, so the length must match before the copy: a longer token would
    // write past its end, and a shorter one would leave part of it unset.
    if (token == nullptr || token->size() != Tokens::Hash{}.size()) {
      r.Bad(1);
    }
    seat.token.emplace();
    std::copy(token->begin(), token->end(), seat.token->begin());
  }
  seat.nick = r.Str(2);
  for (const Value& p : r.Array(3)) {
    const Reader pair(p, 2, "a property");
    seat.properties.push_back({pair.Str(0), pair.At(1)});
  }
  // A result from Check means a broken rule. Building a SetPlayer message from the seat holds kept
  // names and properties to the rules of that message.
  if (protocol::Validation::Check(protocol::SetPlayer{seat.nick, seat.properties})) {
    throw Fail{"a seat's name or properties are not a player's"};
  }
  seat.account = r.Uint(4);
  seat.away = r.Bool(5);
  seat.awayUntilMs = r.Int(6);
  return seat;
}

// One flat array of 18 fields: 0 to 4 are settings, 5 to 12 the clock, 13 to 16 the start and lag
// state, 17 the verdict or nil. Moves are left out here; EncodeHead writes their count.
Value MatchValue(const MatchState& m) {
  const ClockSettings& c = m.settings.clock;
  const MatchClock::State& k = m.clock;
  Value ended;
  if (m.ended) {
    ended = Value::Array{static_cast<std::int64_t>(m.ended->winner),
                         static_cast<std::int64_t>(m.ended->reason), m.ended->whiteMs,
                         m.ended->blackMs};
  }
  return Value::Array{c.initialMs,
                      c.quotaStartMs,
                      c.quotaGainMs,
                      c.quotaMaxMs,
                      m.settings.startGraceMs,
                      k.left[0],
                      k.left[1],
                      k.quota[0],
                      k.quota[1],
                      k.lagMs,
                      k.turnStartMs,
                      static_cast<std::int64_t>(k.toMove),
                      k.running,
                      m.startDeadlineMs,
                      m.ready[0],
                      m.ready[1],
                      m.lagNoted,
                      std::move(ended)};
}

// Leaves `moves` empty for Decode to fill. Most numbers are checked for their type alone.
MatchState ReadMatch(const Value& value) {
  const Reader r(value, 18, "the match");
  MatchState m;
  ClockSettings& c = m.settings.clock;
  MatchClock::State& k = m.clock;
  c.initialMs = r.Int(0);
  c.quotaStartMs = r.Int(1);
  c.quotaGainMs = r.Int(2);
  c.quotaMaxMs = r.Int(3);
  m.settings.startGraceMs = r.Int(4);
  k.left = {r.Int(5), r.Int(6)};
  k.quota = {r.Int(7), r.Int(8)};
  k.lagMs = r.Int(9);
  k.turnStartMs = r.Int(10);
  // Limited to 0 and 1 before the cast, so no other number can become a side to move.
  k.toMove = static_cast<PieceType>(r.Int(11, 0, 1));
  k.running = r.Bool(12);
  m.startDeadlineMs = r.Int(13);
  m.ready = {r.Bool(14), r.Bool(15)};
  m.lagNoted = r.Bool(16);
  if (!r.At(17).IsNil()) {
    const Reader e(r.At(17), 4, "the verdict");
    // The verdict's two times are 32-bit fields, so larger numbers are refused before they are
    // narrowed.
    constexpr std::int64_t kInt32Min = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t kInt32Max = std::numeric_limits<std::int32_t>::max();
    m.ended = protocol::MatchEnded{e.Uint(0), static_cast<protocol::Verdict>(e.Int(1, 0, 255)),
                                   static_cast<std::int32_t>(e.Int(2, kInt32Min, kInt32Max)),
                                   static_cast<std::int32_t>(e.Int(3, kInt32Min, kInt32Max))};
  }
  return m;
}

}  // namespace

// Moves points in time and leaves amounts such as `left` and `quota` alone. With a turn begun at
// 5000 and a save at 8000, a shift of 1000 gives 6000 and 9000, still 3000 apart. A negative shift
// works the same way.
void RoomSnapshot::Shift(std::int64_t deltaMs) {
  for (Seat& seat : seats) {
    seat.awayUntilMs += deltaMs;
  }
  match.clock.turnStartMs += deltaMs;
  match.startDeadlineMs += deltaMs;
  savedAtMs += deltaMs;
}

protocol::Bytes RoomSnapshot::EncodeHead() const {
  Value::Array seatValues;
  for (const Seat& seat : seats) {
    seatValues.push_back(SeatValue(seat));
  }
  return protocol::EncodeValue(Value::Array{
      kVersion, name, static_cast<std::int64_t>(capacity), open, visible,
      static_cast<std::int64_t>(master), static_cast<std::int64_t>(nextActor), savedAtMs,
      std::move(seatValues), MatchValue(match), static_cast<std::int64_t>(match.moves.size())});
}

protocol::Bytes RoomSnapshot::EncodeMove(const protocol::Value& move) {
  return protocol::EncodeValue(move);
}

std::optional<RoomSnapshot> RoomSnapshot::Decode(std::span<const std::uint8_t> head,
                                                 const std::vector<protocol::Bytes>& moves,
                                                 std::string& error) {
  const std::optional<Value> root = protocol::DecodeValue(head, kHeadDepth);
  if (!root) {
    error = "its head does not decode";
    return std::nullopt;
  }
  try {
    const Value::Array* items = root->AsArray();
    // The version is looked at before the field count, so a head of another layout is reported as
    // unknown even when its length differs too. AsInt is tested for null before it is
    // dereferenced.
    if (items == nullptr || items->empty() || !(*items)[0].AsInt() ||
        *(*items)[0].AsInt() != kVersion) {
      throw Fail{"its head is of a layout this service does not know"};
    }
    const Reader r(*root, 11, "the head");
    RoomSnapshot s;
    s.name = r.Str(1);
    s.capacity = r.Uint(2);
    s.open = r.Bool(3);
    s.visible = r.Bool(4);
    s.master = r.Uint(5);
    s.nextActor = r.Uint(6);
    s.savedAtMs = r.Int(7);
    for (const Value& seat : r.Array(8)) {
      s.seats.push_back(ReadSeat(seat));
    }
    s.match = ReadMatch(r.At(9));
    if (protocol::Validation::Check(protocol::CreateRoom{s.name, s.capacity, s.open, s.visible})) {
      throw Fail{"its name or places are not a room's"};
    }
    // Members in actor order, each below the next number to give, one of
    // them the master; at most as many as the room has places.
    std::uint32_t last = 0;
    bool master = false;
    for (const Seat& seat : s.seats) {
      // With nextActor 4, actors 1 and 3 pass. A repeated 1 fails, as does 4, and since `last`
      // starts at 0, so does actor 0.
      if (seat.actor <= last || seat.actor >= s.nextActor) {
        throw Fail{"its seats' actors are out of order"};
      }
      last = seat.actor;
      master = master || seat.actor == s.master;
    }
    if (s.seats.empty() || s.seats.size() > s.capacity || !master) {
      throw Fail{"its seats do not fit the room"};
    }
    // Head and moves arrive separately, so a head that counts 6 moves beside a list of 5 is
    // refused rather than read as a shorter match. The lower bound of 0 refuses a negative count.
    if (r.Int(10, 0) != static_cast<std::int64_t>(moves.size())) {
      throw Fail{"it holds " + std::to_string(moves.size()) + " moves of " +
                 std::to_string(r.Int(10)) + " kept"};
    }
    for (const protocol::Bytes& bytes : moves) {
      std::optional<Value> move = protocol::DecodeValue(bytes, kMoveDepth);
      if (!move) {
        // Moves are numbered from 1 here: when two have been read, a failure names move 3.
        throw Fail{"move " + std::to_string(s.match.moves.size() + 1) + " does not decode"};
      }
      s.match.moves.push_back(std::move(*move));
    }
    return s;
  } catch (const Fail& fail) {
    error = fail.why;
    return std::nullopt;
  }
}

}  // namespace server
