/*
 * Shares rooms and their free places between processes through Lua scripts in Redis. Each public
 * operation except NewRoomId passes its script to Run, and Redis executes a script as one atomic
 * step, so two processes cannot take the same last place. A room is a hash with an entry in the
 * name index, and it sits in the open-rooms sorted set only while it is listed and has a free
 * place. Rooms whose process key no longer exists are cleared when Create or TakePlace comes
 * across them.
 */
#include "server/redis/RedisMatchmaker.h"

#include <vector>

namespace server::redis {

namespace {

// Every script gets the key prefix as ARGV[1]; the keys follow from it. (They
// are not declared as KEYS: this is one Redis, not a Redis Cluster.)
//
// A room of a process that is gone: forgotten, with its name.
constexpr const char* kForget = R"(
local function forget(p, id)
  local room = p .. 'room:' .. id
  local name = redis.call('HGET', room, 'name')
  if name and redis.call('HGET', p .. 'room-names', name) == id then
    redis.call('HDEL', p .. 'room-names', name)
  end
  redis.call('DEL', room)
  redis.call('ZREM', p .. 'open-rooms', id)
end
local function alive(p, process)
  return process and redis.call('EXISTS', p .. 'process:' .. process) == 1
end
local function refresh(p, id)
  local room = p .. 'room:' .. id
  local v = redis.call('HMGET', room, 'free', 'listed', 'order')
  if v[1] and tonumber(v[1]) > 0 and v[2] == '1' then
    redis.call('ZADD', p .. 'open-rooms', v[3], id)
  else
    redis.call('ZREM', p .. 'open-rooms', id)
  end
end
)";

// ARGV: prefix, id, name, free, listed, process. 1 when made, 0 when the name is taken.
constexpr const char* kCreate = R"(
local p, id, name = ARGV[1], ARGV[2], ARGV[3]
local holder = redis.call('HGET', p .. 'room-names', name)
if holder then
  if alive(p, redis.call('HGET', p .. 'room:' .. holder, 'process')) then return 0 end
  forget(p, holder)
end
local room = p .. 'room:' .. id
if redis.call('EXISTS', room) == 1 then return 0 end
redis.call('HSET', p .. 'room-names', name, id)
redis.call('HSET', room, 'name', name, 'free', ARGV[4], 'listed', ARGV[5], 'process', ARGV[6],
           'order', redis.call('INCR', p .. 'room-order'))
refresh(p, id)
return 1
)";

// ARGV: prefix. {id, process} of the place taken, or nil.
constexpr const char* kTake = R"(
local p = ARGV[1]
while true do
  local first = redis.call('ZRANGE', p .. 'open-rooms', 0, 0)
  if #first == 0 then return false end
  local id = first[1]
  local room = p .. 'room:' .. id
  local process = redis.call('HGET', room, 'process')
  if alive(p, process) then
    redis.call('HINCRBY', room, 'free', -1)
    refresh(p, id)
    return {id, process}
  end
  forget(p, id)
end
)";

// ARGV: prefix, id.
constexpr const char* kRelease = R"(
local room = ARGV[1] .. 'room:' .. ARGV[2]
if redis.call('EXISTS', room) == 1 then
  redis.call('HINCRBY', room, 'free', 1)
  refresh(ARGV[1], ARGV[2])
end
return 1
)";

// ARGV: prefix, id, listed.
constexpr const char* kSetListed = R"(
local room = ARGV[1] .. 'room:' .. ARGV[2]
if redis.call('EXISTS', room) == 1 then
  redis.call('HSET', room, 'listed', ARGV[3])
  refresh(ARGV[1], ARGV[2])
end
return 1
)";

// ARGV: prefix, id.
constexpr const char* kRemove = R"(
forget(ARGV[1], ARGV[2])
return 1
)";

bool ParseId(const std::string& text, std::uint64_t& value) {
  // The largest 64-bit value has 20 digits, so longer text cannot be an id.
  if (text.empty() || text.size() > 20) {
    return false;
  }
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
    // Shifts the earlier digits one decimal place: "42" gives 4, then 4 * 10 + 2.
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

}  // namespace

RedisMatchmaker::RedisMatchmaker(RedisConnection& redis, std::uint32_t process, Logger log,
                                 std::string prefix)
    : redis_(redis), process_(process), log_(std::move(log)), prefix_(std::move(prefix)) {}

RoomId RedisMatchmaker::NewRoomId() {
  // The process number fills the upper half, so processes with different numbers don't collide
  // while counts stay below 2^32. Process 3 with count 1 gives 12884901889. The cast comes first
  // because a 32-bit value can't be shifted by 32.
  return static_cast<RoomId>(process_) << 32 | ++count_;
}

// `what` completes the log line "matchmaking could not ...". A lost connection and a script error
// both come back as none, after being logged.
std::optional<RedisReply> RedisMatchmaker::Run(const char* what, const char* script,
                                               std::initializer_list<std::string_view> args) {
  // The helpers are Lua locals, visible only within one script, so they are put in front of each
  // body.
  const std::string body = std::string(kForget) + script;
  // The "0" says that no KEYS follow, so the prefix is ARGV[1] and args start at ARGV[2].
  std::vector<std::string> command = {"EVAL", body, "0", prefix_};
  command.insert(command.end(), args.begin(), args.end());
  RedisResult result = redis_.Command(command);
  if (!result) {
    log_("matchmaking could not " + std::string(what) + ": " + result.error);
    return std::nullopt;
  }
  if (result.reply->IsError()) {
    log_("matchmaking could not " + std::string(what) + ": " + result.reply->text);
    return std::nullopt;
  }
  return std::move(result.reply);
}

// False when a living process holds the name, when the id already exists, or when Redis failed. A
// name held by a room of a vanished process is freed and reused.
bool RedisMatchmaker::Create(RoomId id, const std::string& name, std::uint32_t places,
                             bool listed) {
  // The to_string temporaries behind these views live until the full expression ends, and Run
  // copies them before that.
  const std::optional<RedisReply> made = Run("register a room", kCreate,
                                             {std::to_string(id), name, std::to_string(places),
                                              listed ? "1" : "0", std::to_string(process_)});
  return made && made->integer == 1;
}

// Takes from the oldest open room, since open-rooms is scored by creation order. The script's loop
// ends because each pass returns or drops a dead room. A room with one free place goes to 0 and
// leaves the set.
std::optional<Matchmaker::Place> RedisMatchmaker::TakePlace() {
  const std::optional<RedisReply> taken = Run("take a place", kTake, {});
  // With no open room the script returns false, which arrives as nil and not as an array.
  if (!taken || !taken->IsArray() || taken->elements.size() != 2) {
    return std::nullopt;
  }
  std::uint64_t room = 0;
  std::uint64_t process = 0;
  // Checked before the cast below, which would otherwise cut a larger number down to another
  // process's number.
  if (!ParseId(taken->elements[0].text, room) || !ParseId(taken->elements[1].text, process) ||
      process > UINT32_MAX) {
    log_("matchmaking found a room it cannot read in Redis");
    return std::nullopt;
  }
  return Place{room, static_cast<std::uint32_t>(process)};
}

// The script checks that the room exists, because HINCRBY would otherwise create a hash for a
// forgotten one. A full, listed room rejoins open-rooms at its old position.
void RedisMatchmaker::ReleasePlace(RoomId id) {
  Run("give a place back", kRelease, {std::to_string(id)});
}

// Unlisting takes the room out of open-rooms but keeps its free count, so listing it again
// restores it.
void RedisMatchmaker::SetListed(RoomId id, bool listed) {
  Run("list a room", kSetListed, {std::to_string(id), listed ? "1" : "0"});
}

// The name entry is deleted only if it still points to this id, so a newer room under that name
// keeps it.
void RedisMatchmaker::Remove(RoomId id) {
  Run("forget a room", kRemove, {std::to_string(id)});
}

}  // namespace server::redis
