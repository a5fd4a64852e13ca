#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/Actions.h"

namespace server {

// Which rooms random joins may fill, and the room names in use. Each call is
// atomic on its own, so that two joiners never take the same last place even
// when several server processes share one matchmaker.
class Matchmaker {
 public:
  // A free place taken in a room, and the number of the process the room
  // lives on (0 when no other process shares the matchmaker).
  struct Place {
    RoomId room = 0;
    std::uint32_t process = 0;
    friend bool operator==(const Place&, const Place&) = default;
  };

  virtual ~Matchmaker() = default;

  // An id for a new room that no other room, of this process or another
  // sharing the matchmaker, has had. Ids grow with time.
  virtual RoomId NewRoomId() = 0;

  // Registers a new room with `places` free places (its creator's already
  // taken) under a name unique among live rooms. False when the name is in
  // use; nothing is registered then.
  virtual bool Create(RoomId id, const std::string& name, std::uint32_t places, bool listed) = 0;

  // Takes one free place of a listed room, oldest room first; none when no
  // listed room has a free place.
  virtual std::optional<Place> TakePlace() = 0;

  // Gives back a place that a player left.
  virtual void ReleasePlace(RoomId id) = 0;

  // Whether random joins may find the room (open and visible).
  virtual void SetListed(RoomId id, bool listed) = 0;

  // Forgets the room and frees its name.
  virtual void Remove(RoomId id) = 0;

  // Whether what the matchmaker keeps can be reached just now. While it
  // cannot, the service takes on no new match rather than pair players
  // apart from the others.
  virtual bool Available() { return true; }
};

}  // namespace server
