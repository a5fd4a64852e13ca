#pragma once

#include <cstdint>
#include <optional>

#include "server/Actions.h"
#include "server/RoomSnapshot.h"
#include "server/Tokens.h"

namespace server {

// Where the rooms of one process keep their matches for the other processes
// of the service, so that one of them takes a room over when its process
// dies. A process holds its rooms under a lease it renews; each room names
// the process that holds it and a number that grows with every claim, and a
// write under an older number is refused, so that a process that was thought
// dead and comes back cannot write over a room another one has claimed.
// Calls come under the room logic's lock, with its time.
class RoomStore {
 public:
  enum class Saved {
    Kept,
    // The store cannot be reached: the room goes on, but is not kept.
    Failed,
    // Another process has claimed the room since: this one must let it go.
    ClaimedElsewhere,
  };
  struct Claim {
    enum class Outcome {
      // No kept room has a seat of that token.
      NoSeat,
      // The room is kept by a process that still holds its lease.
      Held,
      Claimed,
      Failed,
    };
    Outcome outcome = Outcome::NoSeat;
    // When claimed: the room, its times on this process's clock.
    std::optional<RoomSnapshot> room;
  };

  virtual ~RoomStore() = default;

  // Keeps room `id`'s state as it now stands; called before anything of the
  // change reaches its players, so that what they saw is what a takeover
  // finds.
  virtual Saved Save(RoomId id, const RoomSnapshot& room) = 0;

  // The room's match is over or the room is gone: its state and seats go.
  virtual void Forget(RoomId id) = 0;

  // The kept room with a seat of token hash `seat`, claimed for this process
  // as its room `id` when the process that held it is gone.
  virtual Claim ClaimSeat(const Tokens::Hash& seat, RoomId id, std::int64_t nowMs) = 0;

  // Time passes: the lease on this process's rooms is renewed when due.
  virtual void Tick(std::int64_t nowMs) = 0;

  // The process stops: its lease ends now, so that its rooms may be taken
  // over at once by the players' rejoins elsewhere.
  virtual void Release() = 0;
};

}  // namespace server
