#include "protocol/Codec.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <msgpack.hpp>
#include <type_traits>

#include "protocol/Limits.h"

namespace protocol {
namespace {

using Object = msgpack::object;

// Bounds for the unpacker, so that a hostile frame cannot make it allocate
// more than the frame itself implies, nor nest deeply.
const msgpack::unpack_limit kUnpackLimit(/*array=*/Limits::kMaxArrayItems,
                                         /*map=*/Limits::kMaxProperties * 2,
                                         /*str=*/Limits::kMaxFrameBytes,
                                         /*bin=*/Limits::kMaxFrameBytes, /*ext=*/0, /*depth=*/4);

struct Fail {};

std::optional<Value> ToValue(const Object& o) {
  switch (o.type) {
    case msgpack::type::NIL:
      return Value{};
    case msgpack::type::BOOLEAN:
      return Value{o.via.boolean};
    case msgpack::type::POSITIVE_INTEGER:
      if (o.via.u64 > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return std::nullopt;
      }
      return Value{static_cast<std::int64_t>(o.via.u64)};
    case msgpack::type::NEGATIVE_INTEGER:
      return Value{static_cast<std::int64_t>(o.via.i64)};
    case msgpack::type::FLOAT32:
      return Value{static_cast<float>(o.via.f64)};
    case msgpack::type::FLOAT64:
      return Value{o.via.f64};
    case msgpack::type::STR:
      return Value{std::string(o.via.str.ptr, o.via.str.size)};
    case msgpack::type::BIN:
      return Value{Bytes(o.via.bin.ptr, o.via.bin.ptr + o.via.bin.size)};
    case msgpack::type::ARRAY: {
      Value::Array items;
      items.reserve(o.via.array.size);
      for (std::uint32_t i = 0; i < o.via.array.size; ++i) {
        std::optional<Value> item = ToValue(o.via.array.ptr[i]);
        if (!item) {
          return std::nullopt;
        }
        items.push_back(std::move(*item));
      }
      return Value{std::move(items)};
    }
    default:
      return std::nullopt;
  }
}

// The fields of one message array after its kind, read with their types.
class Fields {
 public:
  Fields(const Object* items, std::uint32_t count) : items_(items), count_(count) {}

  std::uint32_t Count() const { return count_; }

  std::uint64_t Uint(std::uint32_t i, std::uint64_t max) const {
    const Object& o = At(i);
    if (o.type != msgpack::type::POSITIVE_INTEGER || o.via.u64 > max) {
      throw Fail{};
    }
    return o.via.u64;
  }
  std::int32_t Int32(std::uint32_t i) const {
    const Object& o = At(i);
    if (o.type == msgpack::type::POSITIVE_INTEGER &&
        o.via.u64 <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      return static_cast<std::int32_t>(o.via.u64);
    }
    if (o.type == msgpack::type::NEGATIVE_INTEGER &&
        o.via.i64 >= std::numeric_limits<std::int32_t>::min()) {
      return static_cast<std::int32_t>(o.via.i64);
    }
    throw Fail{};
  }
  std::int64_t Int64(std::uint32_t i) const {
    const Object& o = At(i);
    if (o.type == msgpack::type::POSITIVE_INTEGER &&
        o.via.u64 <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return static_cast<std::int64_t>(o.via.u64);
    }
    if (o.type == msgpack::type::NEGATIVE_INTEGER) {
      return o.via.i64;
    }
    throw Fail{};
  }
  bool Bool(std::uint32_t i) const {
    const Object& o = At(i);
    if (o.type != msgpack::type::BOOLEAN) {
      throw Fail{};
    }
    return o.via.boolean;
  }
  std::string Str(std::uint32_t i) const {
    const Object& o = At(i);
    if (o.type != msgpack::type::STR) {
      throw Fail{};
    }
    return std::string(o.via.str.ptr, o.via.str.size);
  }
  Value::Array Array(std::uint32_t i) const {
    const Object& o = At(i);
    if (o.type != msgpack::type::ARRAY) {
      throw Fail{};
    }
    std::optional<Value> v = ToValue(o);
    if (!v) {
      throw Fail{};
    }
    return std::move(std::get<Value::Array>(v->v));
  }
  Properties Props(std::uint32_t i) const {
    const Object& o = At(i);
    if (o.type != msgpack::type::MAP) {
      throw Fail{};
    }
    Properties props;
    for (std::uint32_t k = 0; k < o.via.map.size; ++k) {
      const msgpack::object_kv& kv = o.via.map.ptr[k];
      if (kv.key.type != msgpack::type::STR) {
        throw Fail{};
      }
      std::optional<Value> v = ToValue(kv.val);
      if (!v) {
        throw Fail{};
      }
      props.push_back({std::string(kv.key.via.str.ptr, kv.key.via.str.size), std::move(*v)});
    }
    return props;
  }
  PlayerInfo Player(std::uint32_t i) const {
    const Object& o = At(i);
    if (o.type != msgpack::type::ARRAY || o.via.array.size != 3) {
      throw Fail{};
    }
    Fields f(o.via.array.ptr, 3);
    return {static_cast<std::uint32_t>(f.Uint(0, UINT32_MAX)), f.Str(1), f.Props(2)};
  }
  LeaderboardEntry Entry(std::uint32_t i) const {
    const Object& o = At(i);
    if (o.type != msgpack::type::ARRAY || o.via.array.size != 3) {
      throw Fail{};
    }
    Fields f(o.via.array.ptr, 3);
    return {static_cast<std::uint32_t>(f.Uint(0, UINT32_MAX)), f.Str(1), f.Int64(2)};
  }
  RatingEntry Rating(std::uint32_t i) const {
    const Object& o = At(i);
    if (o.type != msgpack::type::ARRAY || o.via.array.size != 5) {
      throw Fail{};
    }
    Fields f(o.via.array.ptr, 5);
    return {static_cast<std::uint32_t>(f.Uint(0, UINT32_MAX)), f.Str(1), f.Int64(2), f.Int64(3),
            f.Int64(4)};
  }
  std::vector<RatingEntry> RatingEntries(std::uint32_t i) const {
    const Object& o = At(i);
    if (o.type != msgpack::type::ARRAY) {
      throw Fail{};
    }
    Fields f(o.via.array.ptr, o.via.array.size);
    std::vector<RatingEntry> entries;
    for (std::uint32_t k = 0; k < f.Count(); ++k) {
      entries.push_back(f.Rating(k));
    }
    return entries;
  }
  std::vector<LeaderboardEntry> Entries(std::uint32_t i) const {
    const Object& o = At(i);
    if (o.type != msgpack::type::ARRAY) {
      throw Fail{};
    }
    Fields f(o.via.array.ptr, o.via.array.size);
    std::vector<LeaderboardEntry> entries;
    for (std::uint32_t k = 0; k < f.Count(); ++k) {
      entries.push_back(f.Entry(k));
    }
    return entries;
  }
  std::vector<PlayerInfo> Players(std::uint32_t i) const {
    const Object& o = At(i);
    if (o.type != msgpack::type::ARRAY) {
      throw Fail{};
    }
    Fields f(o.via.array.ptr, o.via.array.size);
    std::vector<PlayerInfo> players;
    for (std::uint32_t k = 0; k < f.Count(); ++k) {
      players.push_back(f.Player(k));
    }
    return players;
  }

 private:
  const Object& At(std::uint32_t i) const {
    if (i >= count_) {
      throw Fail{};
    }
    return items_[i];
  }

  const Object* items_;
  std::uint32_t count_;
};

// Field count of each kind, after the kind itself.
int FieldCount(Kind kind) {
  switch (kind) {
    case Kind::SetPlayer:
      return 2;
    case Kind::JoinRandom:
      return 0;
    case Kind::CreateRoom:
      return 4;
    case Kind::LeaveRoom:
      return 0;
    case Kind::SetRoomState:
      return 2;
    case Kind::Call:
      return 3;
    case Kind::GetTime:
      return 1;
    case Kind::JoinOrCreate:
      return 4;
    case Kind::SignIn:
      return 2;
    case Kind::ReportScore:
      return 3;
    case Kind::GetLeaderboard:
      return 3;
    case Kind::GetRatings:
      return 2;
    case Kind::Rejoin:
      return 1;
    case Kind::CreatePrivate:
      return 1;
    case Kind::JoinPrivate:
      return 1;
    case Kind::Welcome:
      return 2;
    case Kind::Error:
      return 2;
    case Kind::Joined:
      return 7;
    case Kind::PlayerEntered:
      return 1;
    case Kind::PlayerLeft:
      return 2;
    case Kind::MasterChanged:
      return 1;
    case Kind::LeftRoom:
      return 0;
    case Kind::RoomState:
      return 2;
    case Kind::PlayerUpdated:
      return 1;
    case Kind::Relayed:
      return 4;
    case Kind::Time:
      return 2;
    case Kind::SignedIn:
      return 3;
    case Kind::ScoreReported:
      return 2;
    case Kind::Leaderboard:
      return 4;
    case Kind::Clocks:
      return 4;
    case Kind::MatchEnded:
      return 4;
    case Kind::Ratings:
      return 3;
    case Kind::Seat:
      return 2;
    case Kind::Away:
      return 2;
    case Kind::Back:
      return 1;
    case Kind::Rejoined:
      return 5;
    case Kind::Ack:
    case Kind::RoomCode:
    case Kind::MoreMoves:
      return 1;
  }
  return -1;
}

// Fields a kind may carry after its own count, newest last.
int OptionalFieldCount(Kind kind) {
  return kind == Kind::Call ? 1 : 0;  // the move's sequence number
}

bool IsClientKind(std::uint64_t k) {
  return k >= 1 && k <= 15;
}
bool IsServerKind(std::uint64_t k) {
  return k >= 64 && k <= 87;
}

std::uint32_t U32(const Fields& f, std::uint32_t i) {
  return static_cast<std::uint32_t>(f.Uint(i, UINT32_MAX));
}

ClientMessage ReadClient(Kind kind, const Fields& f) {
  switch (kind) {
    case Kind::SetPlayer:
      return SetPlayer{f.Str(0), f.Props(1)};
    case Kind::JoinRandom:
      return JoinRandom{};
    case Kind::CreateRoom:
      return CreateRoom{f.Str(0), U32(f, 1), f.Bool(2), f.Bool(3)};
    case Kind::LeaveRoom:
      return LeaveRoom{};
    case Kind::SetRoomState:
      return SetRoomState{f.Bool(0), f.Bool(1)};
    case Kind::Call: {
      // The target's range is a rule, not structure: Validation answers
      // BadTarget, also for a number too large for a target (kept as 255, no target).
      const std::uint64_t target = f.Uint(0, UINT64_MAX);
      return Call{static_cast<Target>(std::min<std::uint64_t>(target, 255)), f.Str(1), f.Array(2),
                  f.Count() > 3 ? std::optional<std::uint32_t>(U32(f, 3)) : std::nullopt};
    }
    case Kind::GetTime:
      return GetTime{U32(f, 0)};
    case Kind::JoinOrCreate:
      return JoinOrCreate{CreateRoom{f.Str(0), U32(f, 1), f.Bool(2), f.Bool(3)}};
    case Kind::SignIn:
      return SignIn{f.Str(0), f.Str(1)};
    case Kind::ReportScore:
      // The score's range is a rule: Validation answers BadScore.
      return ReportScore{f.Str(0), f.Str(1), f.Int64(2)};
    case Kind::GetLeaderboard:
      return GetLeaderboard{f.Str(0), f.Str(1), U32(f, 2)};
    case Kind::GetRatings:
      return GetRatings{f.Str(0), U32(f, 1)};
    case Kind::Rejoin:
      return Rejoin{f.Str(0)};
    case Kind::CreatePrivate:
      return CreatePrivate{f.Str(0)};
    case Kind::JoinPrivate:
      return JoinPrivate{f.Str(0)};
    default:
      throw Fail{};
  }
}

ServerMessage ReadServer(Kind kind, const Fields& f) {
  switch (kind) {
    case Kind::Welcome:
      return Welcome{U32(f, 0), f.Int32(1)};
    case Kind::Error:
      return Error{static_cast<ErrorCode>(f.Uint(0, 255)),
                   static_cast<std::uint8_t>(f.Uint(1, 255))};
    case Kind::Joined:
      return Joined{f.Str(0), U32(f, 1), U32(f, 2), U32(f, 3), f.Bool(4), f.Bool(5), f.Players(6)};
    case Kind::PlayerEntered:
      return PlayerEntered{f.Player(0)};
    case Kind::PlayerLeft:
      return PlayerLeft{U32(f, 0), static_cast<LeaveCause>(f.Uint(1, 1))};
    case Kind::MasterChanged:
      return MasterChanged{U32(f, 0)};
    case Kind::LeftRoom:
      return LeftRoom{};
    case Kind::RoomState:
      return RoomState{f.Bool(0), f.Bool(1)};
    case Kind::PlayerUpdated:
      return PlayerUpdated{f.Player(0)};
    case Kind::Relayed:
      return Relayed{U32(f, 0), f.Int32(1), f.Str(2), f.Array(3)};
    case Kind::Time:
      return Time{U32(f, 0), f.Int32(1)};
    case Kind::SignedIn:
      return SignedIn{f.Str(0), U32(f, 1), f.Str(2)};
    case Kind::ScoreReported:
      return ScoreReported{f.Str(0), f.Int64(1)};
    case Kind::Leaderboard:
      return Leaderboard{f.Str(0), U32(f, 1), f.Entries(2), f.Entries(3)};
    case Kind::Clocks:
      return Clocks{U32(f, 0), f.Int32(1), f.Int32(2), f.Int32(3)};
    case Kind::MatchEnded: {
      const auto reason = static_cast<Verdict>(f.Uint(1, static_cast<std::uint64_t>(kLastVerdict)));
      if (reason < Verdict::Mate) {
        throw Fail{};
      }
      return MatchEnded{U32(f, 0), reason, f.Int32(2), f.Int32(3)};
    }
    case Kind::Ratings:
      return Ratings{U32(f, 0), f.RatingEntries(1), f.RatingEntries(2)};
    case Kind::Seat:
      return Seat{f.Str(0), U32(f, 1)};
    case Kind::Away:
      return Away{U32(f, 0), U32(f, 1)};
    case Kind::Back:
      return Back{U32(f, 0)};
    case Kind::Rejoined:
      return Rejoined{f.Str(0), U32(f, 1), f.Array(2), U32(f, 3), U32(f, 4)};
    case Kind::MoreMoves:
      return MoreMoves{f.Array(0)};
    case Kind::Ack:
      return Ack{U32(f, 0)};
    case Kind::RoomCode:
      return RoomCode{f.Str(0)};
    default:
      throw Fail{};
  }
}

template <class Message, class Read, class IsKind>
Decoded<Message> DecodeWith(std::span<const std::uint8_t> bytes, Read read, IsKind isKind) {
  Decoded<Message> out;
  if (bytes.size() > Limits::kMaxFrameBytes) {
    return out;
  }
  try {
    msgpack::object_handle handle;
    std::size_t offset = 0;
    msgpack::unpack(handle, reinterpret_cast<const char*>(bytes.data()), bytes.size(), offset,
                    nullptr, nullptr, kUnpackLimit);
    if (offset != bytes.size()) {
      return out;
    }
    const Object& root = handle.get();
    if (root.type != msgpack::type::ARRAY || root.via.array.size == 0) {
      return out;
    }
    const Object& head = root.via.array.ptr[0];
    if (head.type != msgpack::type::POSITIVE_INTEGER) {
      return out;
    }
    // A kind too large for the error's field is still a kind: one we do not know.
    out.kind = head.via.u64 > 255 ? 0 : static_cast<std::uint8_t>(head.via.u64);
    if (!isKind(head.via.u64)) {
      out.error = ErrorCode::UnknownKind;
      return out;
    }
    const Kind kind = static_cast<Kind>(out.kind);
    const auto fields = root.via.array.size - 1;
    const auto required = static_cast<std::uint32_t>(FieldCount(kind));
    if (fields < required ||
        fields > required + static_cast<std::uint32_t>(OptionalFieldCount(kind))) {
      return out;
    }
    out.message = read(kind, Fields(root.via.array.ptr + 1, root.via.array.size - 1));
  } catch (const Fail&) {
    out.message.reset();
  } catch (const std::exception&) {
    // The unpacker's parse errors and limit breaches.
    out.message.reset();
  }
  return out;
}

// msgpack-c's packer writes into anything with write(const char*, size_t).
struct Sink {
  Bytes* out;
  void write(const char* data, std::size_t size) {
    out->insert(out->end(), reinterpret_cast<const std::uint8_t*>(data),
                reinterpret_cast<const std::uint8_t*>(data) + size);
  }
};
class Packer : public msgpack::packer<Sink> {
 public:
  explicit Packer(Sink& s) : msgpack::packer<Sink>(s), sink(s) {}
  Sink& sink;
};

void Pack(Packer& p, const Value& value);

// msgpack-c writes integral floats as integers; the catalogue's floats must
// keep their type on the wire, so they are written by hand, big-endian.
void PackFloat32(Sink& sink, float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  const char out[5] = {static_cast<char>(0xca), static_cast<char>(bits >> 24),
                       static_cast<char>(bits >> 16), static_cast<char>(bits >> 8),
                       static_cast<char>(bits)};
  sink.write(out, sizeof out);
}

void PackFloat64(Sink& sink, double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  char out[9] = {static_cast<char>(0xcb)};
  for (int i = 0; i < 8; ++i) {
    out[1 + i] = static_cast<char>(bits >> (56 - 8 * i));
  }
  sink.write(out, sizeof out);
}

void PackStr(Packer& p, const std::string& s) {
  p.pack_str(static_cast<std::uint32_t>(s.size()));
  p.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
}

void PackArray(Packer& p, const Value::Array& items) {
  p.pack_array(static_cast<std::uint32_t>(items.size()));
  for (const Value& v : items) {
    Pack(p, v);
  }
}

void Pack(Packer& p, const Value& value) {
  std::visit(
      [&p](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
          p.pack_nil();
        } else if constexpr (std::is_same_v<T, bool>) {
          x ? p.pack_true() : p.pack_false();
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          p.pack_int64(x);
        } else if constexpr (std::is_same_v<T, float>) {
          PackFloat32(p.sink, x);
        } else if constexpr (std::is_same_v<T, double>) {
          PackFloat64(p.sink, x);
        } else if constexpr (std::is_same_v<T, std::string>) {
          PackStr(p, x);
        } else if constexpr (std::is_same_v<T, Bytes>) {
          p.pack_bin(static_cast<std::uint32_t>(x.size()));
          p.pack_bin_body(reinterpret_cast<const char*>(x.data()),
                          static_cast<std::uint32_t>(x.size()));
        } else {
          PackArray(p, x);
        }
      },
      value.v);
}

void PackProps(Packer& p, const Properties& props) {
  p.pack_map(static_cast<std::uint32_t>(props.size()));
  for (const Property& prop : props) {
    PackStr(p, prop.key);
    Pack(p, prop.value);
  }
}

void PackPlayer(Packer& p, const PlayerInfo& player) {
  p.pack_array(3);
  p.pack_uint32(player.actor);
  PackStr(p, player.nick);
  PackProps(p, player.properties);
}

void Head(Packer& p, Kind kind, int optionalFields = 0) {
  p.pack_array(1 + FieldCount(kind) + optionalFields);
  p.pack_uint8(static_cast<std::uint8_t>(kind));
}

void Write(Packer& p, const SetPlayer& m) {
  Head(p, Kind::SetPlayer);
  PackStr(p, m.nick);
  PackProps(p, m.properties);
}
void Write(Packer& p, const JoinRandom&) {
  Head(p, Kind::JoinRandom);
}
void WriteRoom(Packer& p, const CreateRoom& m) {
  PackStr(p, m.name);
  p.pack_uint32(m.maxPlayers);
  m.open ? p.pack_true() : p.pack_false();
  m.visible ? p.pack_true() : p.pack_false();
}
void Write(Packer& p, const CreateRoom& m) {
  Head(p, Kind::CreateRoom);
  WriteRoom(p, m);
}
void Write(Packer& p, const JoinOrCreate& m) {
  Head(p, Kind::JoinOrCreate);
  WriteRoom(p, m.room);
}
void Write(Packer& p, const LeaveRoom&) {
  Head(p, Kind::LeaveRoom);
}
void Write(Packer& p, const SetRoomState& m) {
  Head(p, Kind::SetRoomState);
  m.open ? p.pack_true() : p.pack_false();
  m.visible ? p.pack_true() : p.pack_false();
}
void Write(Packer& p, const Call& m) {
  Head(p, Kind::Call, m.seq ? 1 : 0);
  p.pack_uint8(static_cast<std::uint8_t>(m.target));
  PackStr(p, m.method);
  PackArray(p, m.args);
  if (m.seq) {
    p.pack_uint32(*m.seq);
  }
}
void Write(Packer& p, const GetTime& m) {
  Head(p, Kind::GetTime);
  p.pack_uint32(m.token);
}
void Write(Packer& p, const Welcome& m) {
  Head(p, Kind::Welcome);
  p.pack_uint32(m.version);
  p.pack_int32(m.serverTime);
}
void Write(Packer& p, const Error& m) {
  Head(p, Kind::Error);
  p.pack_uint8(static_cast<std::uint8_t>(m.code));
  p.pack_uint8(m.requestKind);
}
void Write(Packer& p, const Joined& m) {
  Head(p, Kind::Joined);
  PackStr(p, m.room);
  p.pack_uint32(m.actor);
  p.pack_uint32(m.master);
  p.pack_uint32(m.maxPlayers);
  m.open ? p.pack_true() : p.pack_false();
  m.visible ? p.pack_true() : p.pack_false();
  p.pack_array(static_cast<std::uint32_t>(m.players.size()));
  for (const PlayerInfo& player : m.players) {
    PackPlayer(p, player);
  }
}
void Write(Packer& p, const PlayerEntered& m) {
  Head(p, Kind::PlayerEntered);
  PackPlayer(p, m.player);
}
void Write(Packer& p, const PlayerLeft& m) {
  Head(p, Kind::PlayerLeft);
  p.pack_uint32(m.actor);
  p.pack_uint8(static_cast<std::uint8_t>(m.cause));
}
void Write(Packer& p, const MasterChanged& m) {
  Head(p, Kind::MasterChanged);
  p.pack_uint32(m.actor);
}
void Write(Packer& p, const LeftRoom&) {
  Head(p, Kind::LeftRoom);
}
void Write(Packer& p, const RoomState& m) {
  Head(p, Kind::RoomState);
  m.open ? p.pack_true() : p.pack_false();
  m.visible ? p.pack_true() : p.pack_false();
}
void Write(Packer& p, const PlayerUpdated& m) {
  Head(p, Kind::PlayerUpdated);
  PackPlayer(p, m.player);
}
void Write(Packer& p, const Relayed& m) {
  Head(p, Kind::Relayed);
  p.pack_uint32(m.sender);
  p.pack_int32(m.serverTime);
  PackStr(p, m.method);
  PackArray(p, m.args);
}
void Write(Packer& p, const Time& m) {
  Head(p, Kind::Time);
  p.pack_uint32(m.token);
  p.pack_int32(m.serverTime);
}

void Write(Packer& p, const SignIn& m) {
  Head(p, Kind::SignIn);
  PackStr(p, m.token);
  PackStr(p, m.name);
}
void Write(Packer& p, const ReportScore& m) {
  Head(p, Kind::ReportScore);
  PackStr(p, m.token);
  PackStr(p, m.board);
  p.pack_int64(m.score);
}
void Write(Packer& p, const GetLeaderboard& m) {
  Head(p, Kind::GetLeaderboard);
  PackStr(p, m.token);
  PackStr(p, m.board);
  p.pack_uint32(m.count);
}
void Write(Packer& p, const SignedIn& m) {
  Head(p, Kind::SignedIn);
  PackStr(p, m.token);
  p.pack_uint32(m.account);
  PackStr(p, m.name);
}
void Write(Packer& p, const ScoreReported& m) {
  Head(p, Kind::ScoreReported);
  PackStr(p, m.board);
  p.pack_int64(m.score);
}
void PackEntries(Packer& p, const std::vector<LeaderboardEntry>& entries) {
  p.pack_array(static_cast<std::uint32_t>(entries.size()));
  for (const LeaderboardEntry& e : entries) {
    p.pack_array(3);
    p.pack_uint32(e.rank);
    PackStr(p, e.name);
    p.pack_int64(e.score);
  }
}
void Write(Packer& p, const Leaderboard& m) {
  Head(p, Kind::Leaderboard);
  PackStr(p, m.board);
  p.pack_uint32(m.total);
  PackEntries(p, m.entries);
  PackEntries(p, m.own);
}

void Write(Packer& p, const GetRatings& m) {
  Head(p, Kind::GetRatings);
  PackStr(p, m.token);
  p.pack_uint32(m.count);
}
void Write(Packer& p, const Clocks& m) {
  Head(p, Kind::Clocks);
  p.pack_uint32(m.toMove);
  p.pack_int32(m.whiteMs);
  p.pack_int32(m.blackMs);
  p.pack_int32(m.serverTime);
}
void Write(Packer& p, const MatchEnded& m) {
  Head(p, Kind::MatchEnded);
  p.pack_uint32(m.winner);
  p.pack_uint8(static_cast<std::uint8_t>(m.reason));
  p.pack_int32(m.whiteMs);
  p.pack_int32(m.blackMs);
}
void PackRatings(Packer& p, const std::vector<RatingEntry>& entries) {
  p.pack_array(static_cast<std::uint32_t>(entries.size()));
  for (const RatingEntry& e : entries) {
    p.pack_array(5);
    p.pack_uint32(e.rank);
    PackStr(p, e.name);
    p.pack_int64(e.rating);
    p.pack_int64(e.deviation);
    p.pack_int64(e.wins);
  }
}
void Write(Packer& p, const Ratings& m) {
  Head(p, Kind::Ratings);
  p.pack_uint32(m.total);
  PackRatings(p, m.entries);
  PackRatings(p, m.own);
}

void Write(Packer& p, const Rejoin& m) {
  Head(p, Kind::Rejoin);
  PackStr(p, m.token);
}
void Write(Packer& p, const Seat& m) {
  Head(p, Kind::Seat);
  PackStr(p, m.token);
  p.pack_uint32(m.seconds);
}
void Write(Packer& p, const Away& m) {
  Head(p, Kind::Away);
  p.pack_uint32(m.actor);
  p.pack_uint32(m.secondsLeft);
}
void Write(Packer& p, const Back& m) {
  Head(p, Kind::Back);
  p.pack_uint32(m.actor);
}
void Write(Packer& p, const Rejoined& m) {
  Head(p, Kind::Rejoined);
  PackStr(p, m.room);
  p.pack_uint32(m.actor);
  PackArray(p, m.moves);
  p.pack_uint32(m.acked);
  p.pack_uint32(m.total);
}
void Write(Packer& p, const MoreMoves& m) {
  Head(p, Kind::MoreMoves);
  PackArray(p, m.moves);
}
void Write(Packer& p, const Ack& m) {
  Head(p, Kind::Ack);
  p.pack_uint32(m.seq);
}

void Write(Packer& p, const CreatePrivate& m) {
  Head(p, Kind::CreatePrivate);
  PackStr(p, m.name);
}
void Write(Packer& p, const JoinPrivate& m) {
  Head(p, Kind::JoinPrivate);
  PackStr(p, m.code);
}
void Write(Packer& p, const RoomCode& m) {
  Head(p, Kind::RoomCode);
  PackStr(p, m.code);
}

template <class Variant>
Bytes EncodeVariant(const Variant& message) {
  Bytes out;
  out.reserve(64);
  Sink sink{&out};
  Packer packer(sink);
  std::visit([&packer](const auto& m) { Write(packer, m); }, message);
  return out;
}

}  // namespace

Decoded<ClientMessage> DecodeClient(std::span<const std::uint8_t> bytes) {
  return DecodeWith<ClientMessage>(bytes, ReadClient, IsClientKind);
}

Decoded<ServerMessage> DecodeServer(std::span<const std::uint8_t> bytes) {
  return DecodeWith<ServerMessage>(bytes, ReadServer, IsServerKind);
}

Bytes Encode(const ClientMessage& message) {
  return EncodeVariant(message);
}
Bytes Encode(const ServerMessage& message) {
  return EncodeVariant(message);
}

Bytes EncodeValue(const Value& value) {
  Bytes out;
  Sink sink{&out};
  Packer packer(sink);
  Pack(packer, value);
  return out;
}

std::optional<Value> DecodeValue(std::span<const std::uint8_t> bytes, std::uint32_t maxDepth) {
  // Nothing decoded is larger than the bytes themselves imply.
  const std::size_t size = bytes.size();
  const msgpack::unpack_limit limit(size, 0, size, size, 0, maxDepth);
  try {
    msgpack::object_handle handle;
    std::size_t offset = 0;
    msgpack::unpack(handle, reinterpret_cast<const char*>(bytes.data()), size, offset, nullptr,
                    nullptr, limit);
    if (offset != size) {
      return std::nullopt;
    }
    return ToValue(handle.get());
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace protocol
