#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/RoomStore.h"
#include "server/redis/RedisConnection.h"

namespace server::redis {

struct RoomKeeping {
  // A process that has not renewed its lease for this long is taken for
  // dead, and its rooms may be claimed.
  std::chrono::milliseconds lease{3000};
  std::chrono::milliseconds renew{1000};
  // How long a dropped player's seat is kept: a kept room outlives the end
  // its clocks allow by this much, and is then forgotten by Redis itself.
  std::int64_t rejoinMs = 60000;
};

// The rooms' matches kept in Redis. Per room, under its key PROCESS.ROOM: a
// hash "match:KEY" (the process that holds it, its claim number and the
// snapshot's head) and a list "match-moves:KEY" (one entry a move, so that a
// move adds only itself); per seat "seat:HASH" (the hex of the token's hash)
// naming the room; per process "lease:PROCESS", renewed while it lives. Every
// write and the claim are Lua scripts, each atomic in Redis: a write is
// refused unless the room still names this process and its claim number.
// Times go to Redis on the wall clock, so that another machine reads them.
class RedisRoomStore : public RoomStore {
 public:
  using Clock = std::function<std::int64_t()>;

  // `process` names this process among the service's, unique for its life;
  // `wallMs` gives the time of day in milliseconds.
  RedisRoomStore(std::unique_ptr<RedisConnection> connection, std::string process,
                 RoomKeeping keeping, Clock wallMs, Logger log);
  ~RedisRoomStore() override;

  Saved Save(RoomId id, const RoomSnapshot& room) override;
  void Forget(RoomId id) override;
  Claim ClaimSeat(const Tokens::Hash& seat, RoomId id, std::int64_t nowMs) override;
  void Tick(std::int64_t nowMs) override;
  void Release() override;

  const std::string& Process() const { return process_; }

 private:
  struct Held {
    std::string key;
    std::string fence;
    // Moves already in the room's list.
    std::size_t written = 0;
    std::vector<std::string> seats;
  };

  // A script by its digest, loaded again when Redis has lost it.
  RedisResult Script(const std::string& source, std::string& sha,
                     const std::vector<std::string>& args);
  // How long a room's keys may outlive its last write.
  std::int64_t TimeToLiveMs(const RoomSnapshot& room) const;
  void Renew();

  std::unique_ptr<RedisConnection> redis_;
  std::string process_;
  RoomKeeping keeping_;
  Clock wallMs_;
  Logger log_;
  std::unordered_map<RoomId, Held> held_;
  std::string saveSha_;
  std::string forgetSha_;
  std::string claimSha_;
  std::int64_t nextRenewMs_ = 0;
};

}  // namespace server::redis
