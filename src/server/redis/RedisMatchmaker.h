#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "server/Matchmaker.h"
#include "server/redis/RedisConnection.h"

namespace server::redis {

// The matchmaker that service processes share through Redis. Each call is
// one script, which Redis runs alone, so that two processes never take the
// same last place. A room remembers the process it lives on; a room whose
// process no longer renews its liveness key is forgotten, with its name, by
// the next look that finds it. On the room logic's thread, under its lock.
//
// Keys, below `prefix`: "room:ID" (a hash: name, free, listed, process,
// order), "room-names" (name to id), "open-rooms" (ids by age) and
// "room-order" (a counter), and the processes' "process:N" liveness keys.
class RedisMatchmaker final : public Matchmaker {
 public:
  RedisMatchmaker(RedisConnection& redis, std::uint32_t process, Logger log,
                  std::string prefix = "cc:");

  // This process's number in the top half, a count of its own in the bottom.
  RoomId NewRoomId() override;
  bool Create(RoomId id, const std::string& name, std::uint32_t places, bool listed) override;
  std::optional<Place> TakePlace() override;
  void ReleasePlace(RoomId id) override;
  void SetListed(RoomId id, bool listed) override;
  void Remove(RoomId id) override;
  // While this process does not hear the others, it makes no match either.
  bool Available() override { return listening_ && redis_.Connected(); }
  void SetListening(bool listening) { listening_ = listening; }

 private:
  // Runs a script with the prefix as its first argument; none when Redis
  // did not answer or the script failed (logged).
  std::optional<RedisReply> Run(const char* what, const char* script,
                                std::initializer_list<std::string_view> args);

  RedisConnection& redis_;
  std::uint32_t process_;
  Logger log_;
  std::string prefix_;
  std::uint32_t count_ = 0;
  std::atomic<bool> listening_{false};
};

}  // namespace server::redis
