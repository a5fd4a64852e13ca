/*
 * Keeps running matches in Redis so that another process can take them over when their holder's
 * lease runs out. Save writes a room's head and the moves Redis lacks, ClaimSeat finds a room by a
 * seat's token and raises its claim number, and Forget leaves only a mark. held_ remembers, for
 * each room held here, the key, claim number, moves written and seats that the next script call
 * must present. Tick has to be called more often than the lease runs out, or other processes may
 * claim these rooms.
 */
#include "server/redis/RedisRoomStore.h"

#include <algorithm>

namespace server::redis {

namespace {

// KEYS: the room's hash, its moves, its seats. ARGV: process, claim number,
// head, time to live, moves already written (-1: write them all anew), the
// room's key, then the new moves. 1 kept, -1 claimed by another, -2 the
// list is out of step with what the caller wrote.
constexpr const char* kSave = R"(
local owner = redis.call('HGET', KEYS[1], 'owner')
if owner then
  if owner ~= ARGV[1] or redis.call('HGET', KEYS[1], 'fence') ~= ARGV[2] then return -1 end
elseif ARGV[2] ~= '0' then
  return -1
end
if ARGV[5] == '-1' then
  redis.call('DEL', KEYS[2])
elseif redis.call('LLEN', KEYS[2]) ~= tonumber(ARGV[5]) then
  return -2
end
redis.call('HSET', KEYS[1], 'owner', ARGV[1], 'fence', ARGV[2], 'head', ARGV[3])
for i = 7, #ARGV do redis.call('RPUSH', KEYS[2], ARGV[i]) end
redis.call('PEXPIRE', KEYS[1], ARGV[4])
redis.call('PEXPIRE', KEYS[2], ARGV[4])
for i = 3, #KEYS do redis.call('SET', KEYS[i], ARGV[6], 'PX', ARGV[4]) end
return 1
)";

// KEYS as for a save. ARGV: process, claim number, how long the room's mark
// stays. The room is left as a mark without its match, so that a process
// that comes back late cannot write it again.
constexpr const char* kForget = R"(
if redis.call('HGET', KEYS[1], 'owner') ~= ARGV[1] or
   redis.call('HGET', KEYS[1], 'fence') ~= ARGV[2] then return 0 end
redis.call('DEL', KEYS[2])
for i = 3, #KEYS do redis.call('DEL', KEYS[i]) end
redis.call('HDEL', KEYS[1], 'head')
redis.call('HSET', KEYS[1], 'owner', '')
redis.call('PEXPIRE', KEYS[1], ARGV[3])
return 1
)";

// KEYS: the seat. ARGV: process, then the prefixes of leases, rooms and
// their moves. {0} no such seat, {1} its process lives, {2, room, claim
// number, head, moves} claimed.
constexpr const char* kClaim = R"(
local room = redis.call('GET', KEYS[1])
if not room then return {0} end
local key = ARGV[3] .. room
local owner = redis.call('HGET', key, 'owner')
if not owner or owner == '' then return {0} end
if owner ~= ARGV[1] and redis.call('EXISTS', ARGV[2] .. owner) == 1 then return {1} end
local fence = redis.call('HINCRBY', key, 'fence', 1)
redis.call('HSET', key, 'owner', ARGV[1])
return {2, room, tostring(fence), redis.call('HGET', key, 'head'),
        redis.call('LRANGE', ARGV[4] .. room, 0, -1)}
)";

// ClaimSeat hands these to its script, which must build the lease, room and move keys itself: it
// learns the room only by reading the seat.
constexpr const char* kLeases = "lease:";
constexpr const char* kRooms = "match:";
constexpr const char* kMoves = "match-moves:";

// Writes each byte as two lowercase digits, high half first: 0x3a becomes "3a". Save and ClaimSeat
// must build the same key, or a seat would not be found.
std::string SeatKey(const Tokens::Hash& hash) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key = "seat:";
  for (std::uint8_t b : hash) {
    key += kHex[b >> 4];
    key += kHex[b & 15];
  }
  return key;
}

std::string Text(const protocol::Bytes& bytes) {
  return {bytes.begin(), bytes.end()};
}

}  // namespace

RedisRoomStore::RedisRoomStore(std::unique_ptr<RedisConnection> connection, std::string process,
                               RoomKeeping keeping, Clock wallMs, Logger log)
    : redis_(std::move(connection)),
      process_(std::move(process)),
      keeping_(keeping),
      wallMs_(std::move(wallMs)),
      log_(std::move(log)) {
  // Takes the lease before a room can be saved; a room whose owner has no lease is open to claims.
  Renew();
}

RedisRoomStore::~RedisRoomStore() = default;

// args starts with the number of keys, then the keys, then the script's arguments, as EVALSHA
// expects. sha is the caller's cached digest, empty until the first load.
RedisResult RedisRoomStore::Script(const std::string& source, std::string& sha,
                                   const std::vector<std::string>& args) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (sha.empty()) {
      RedisResult loaded = redis_->Command({"SCRIPT", "LOAD", source});
      if (!loaded || !loaded.reply->IsString()) {
        if (loaded) {
          // A refusal is turned into a result without a reply, so callers handle it like a lost
          // connection and log this text.
          loaded.error =
              "Redis at " + redis_->Url().Where() + " refused a script: " + loaded.reply->text;
          loaded.reply.reset();
        }
        return loaded;
      }
      sha = loaded.reply->text;
    }
    std::vector<std::string> command = {"EVALSHA", sha};
    command.insert(command.end(), args.begin(), args.end());
    RedisResult result = redis_->Command(command);
    // A server that restarted has forgotten its scripts.
    if (result && result.reply->IsError() && result.reply->text.starts_with("NOSCRIPT")) {
      sha.clear();
      continue;
    }
    return result;
  }
  return {};
}

std::int64_t RedisRoomStore::TimeToLiveMs(const RoomSnapshot& room) const {
  // No match can run longer than both clocks with all their lag credit and
  // the start's grace; its dropped seats are kept a while beyond.
  const MatchClock::State& c = room.match.clock;
  // Zero once the start deadline has passed, so that an old deadline does not shorten the sum.
  // With 300000 ms left on each clock, no quota or grace and the default keeping, the keys live
  // 600000 + 60000 + 3000 + 60000 = 723000 ms.
  const std::int64_t grace = std::max<std::int64_t>(0, room.match.startDeadlineMs - room.savedAtMs);
  return c.left[0] + c.left[1] + c.quota[0] + c.quota[1] + grace + keeping_.rejoinMs +
         keeping_.lease.count() + 60000;
}

RoomStore::Saved RedisRoomStore::Save(RoomId id, const RoomSnapshot& room) {
  auto [it, added] = held_.try_emplace(id);
  Held& held = it->second;
  // Claim number 0 is the one the script accepts for a room that Redis does not know yet. A claim
  // raises it to 1 or more, so a claimed room whose keys have expired is not created again.
  if (added) {
    held.key = process_ + "." + std::to_string(id);
    held.fence = "0";
  }
  RoomSnapshot onWall = room;
  // Moves the times from the caller's clock to the wall clock: saved at 5000 when the wall shows
  // 905000, they shift by 900000. Only the copy changes.
  onWall.Shift(wallMs_() - room.savedAtMs);
  const std::string head = Text(onWall.EncodeHead());
  std::vector<std::string> seats;
  for (const RoomSnapshot::Seat& s : room.seats) {
    if (s.token) {
      seats.push_back(SeatKey(*s.token));
    }
  }
  // The first pass appends the new moves; if the script answers -2, the second replaces the whole
  // list. That also mends a write which Redis made but whose answer was lost, as the list is then
  // longer than held.written.
  for (bool anew : {false, true}) {
    // A snapshot may have fewer moves than were written: with 12 written and 10 now, from is 10,
    // the list's length of 12 does not match, and the second pass rewrites it.
    const std::size_t from = anew ? 0 : std::min(held.written, room.match.moves.size());
    std::vector<std::string> args = {std::to_string(2 + seats.size()), kRooms + held.key,
                                     kMoves + held.key};
    args.insert(args.end(), seats.begin(), seats.end());
    args.insert(args.end(), {process_, held.fence, head, std::to_string(TimeToLiveMs(room)),
                             anew ? std::string("-1") : std::to_string(from), held.key});
    for (std::size_t i = from; i < room.match.moves.size(); ++i) {
      args.push_back(Text(RoomSnapshot::EncodeMove(room.match.moves[i])));
    }
    const RedisResult result = Script(kSave, saveSha_, args);
    if (!result || !result.reply->IsInteger()) {
      log_("room " + std::to_string(id) +
           " not kept: " + (result ? result.reply->text : result.error));
      return Saved::Failed;
    }
    if (result.reply->integer == 1) {
      // A seat no longer named is forgotten with the room.
      for (std::string& s : held.seats) {
        if (std::find(seats.begin(), seats.end(), s) == seats.end()) {
          redis_->Command({"DEL", s});
        }
      }
      // Moved on only after a kept write, so moves of a failed one are sent again by the next
      // Save.
      held.written = room.match.moves.size();
      held.seats = std::move(seats);
      return Saved::Kept;
    }
    if (result.reply->integer == -1) {
      log_("room " + std::to_string(id) + " (" + held.key + ") was claimed by another process");
      // With the record gone, a later Forget does nothing and leaves the new holder's room alone.
      held_.erase(it);
      return Saved::ClaimedElsewhere;
    }
  }
  log_("room " + std::to_string(id) + " not kept: its moves in Redis are out of step");
  return Saved::Failed;
}

// The script acts only while the room still names this process and claim number. The mark it
// leaves has an empty owner, which matches no later Save and which ClaimSeat treats as no room.
// The record is dropped even if Redis fails; the keys then go when their time to live ends.
void RedisRoomStore::Forget(RoomId id) {
  const auto it = held_.find(id);
  if (it == held_.end()) {
    return;
  }
  const Held& held = it->second;
  std::vector<std::string> args = {std::to_string(2 + held.seats.size()), kRooms + held.key,
                                   kMoves + held.key};
  args.insert(args.end(), held.seats.begin(), held.seats.end());
  args.insert(args.end(),
              {process_, held.fence, std::to_string(keeping_.rejoinMs + keeping_.lease.count())});
  const RedisResult result = Script(kForget, forgetSha_, args);
  if (!result || result.reply->IsError()) {
    log_("room " + std::to_string(id) +
         " not forgotten in Redis: " + (result ? result.reply->text : result.error));
  }
  held_.erase(it);
}

RoomStore::Claim RedisRoomStore::ClaimSeat(const Tokens::Hash& seat, RoomId id,
                                           std::int64_t nowMs) {
  // A live lease blocks the claim unless the room's owner is this very process, which may claim
  // its own room again.
  const RedisResult result =
      Script(kClaim, claimSha_, {"1", SeatKey(seat), process_, kLeases, kRooms, kMoves});
  Claim claim;
  if (!result || !result.reply->IsArray() || result.reply->elements.empty() ||
      !result.reply->elements[0].IsInteger()) {
    log_("a seat's room could not be looked up: " + (result ? result.reply->text : result.error));
    claim.outcome = Claim::Outcome::Failed;
    return claim;
  }
  const std::vector<RedisReply>& e = result.reply->elements;
  if (e[0].integer == 0) {
    return claim;
  }
  if (e[0].integer == 1) {
    claim.outcome = Claim::Outcome::Held;
    return claim;
  }
  std::vector<protocol::Bytes> moves;
  if (e.size() == 5 && e[4].IsArray()) {
    for (const RedisReply& m : e[4].elements) {
      moves.emplace_back(m.text.begin(), m.text.end());
    }
  }
  // Recorded before decoding, because Forget needs the key and the new claim number if the
  // snapshot cannot be read. The list already holds these moves: after a claim with 20, a Save
  // with 21 sends one.
  Held& held = held_[id];
  held = {e.size() == 5 ? e[1].text : "", e.size() == 5 ? e[2].text : "", moves.size(), {}};
  std::string error = "it is not a claim's answer";
  std::optional<RoomSnapshot> room;
  if (e.size() == 5 && e[3].IsString()) {
    const protocol::Bytes head(e[3].text.begin(), e[3].text.end());
    room = RoomSnapshot::Decode(head, moves, error);
  }
  if (!room) {
    log_("room " + held.key + " claimed cannot be read: " + error);
    Forget(id);
    return claim;
  }
  for (const RoomSnapshot::Seat& s : room->seats) {
    if (s.token) {
      held.seats.push_back(SeatKey(*s.token));
    }
  }
  // The reverse of the shift in Save, onto this process's clock. With now 2000 and the wall at
  // 905000, a time stored as 900000 becomes -3000, still 5000 ms ago, so the time between save and
  // claim counts.
  room->Shift(nowMs - wallMs_());
  log_("room " + held.key + " claimed by process " + process_ + " (claim " + held.fence + ")");
  claim.outcome = Claim::Outcome::Claimed;
  claim.room = std::move(room);
  return claim;
}

void RedisRoomStore::Renew() {
  // Value and expiry are set in one command, so the lease cannot be left without an end.
  const RedisResult result = redis_->Command({"SET", kLeases + process_, std::to_string(wallMs_()),
                                              "PX", std::to_string(keeping_.lease.count())});
  if (result && result.reply->IsError()) {
    log_("the lease of process " + process_ + " was not renewed: " + result.reply->text);
  }
}

void RedisRoomStore::Tick(std::int64_t nowMs) {
  if (nowMs < nextRenewMs_) {
    return;
  }
  // Set whether or not the renewal works, so a failed one is retried an interval later. By default
  // that is 1000 ms against a lease of 3000.
  nextRenewMs_ = nowMs + keeping_.renew.count();
  Renew();
}

void RedisRoomStore::Release() {
  // Lets others claim the rooms at once instead of waiting for the lease to run out. The rooms
  // stay in Redis; a later Tick would set the lease again and block those claims.
  redis_->Command({"DEL", kLeases + process_});
  held_.clear();
}

}  // namespace server::redis
