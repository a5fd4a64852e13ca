#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "server/Actions.h"

namespace server {

// The next moment each running match needs the service without a message
// from its players: its start grace ends, or a flag falls. A tick visits
// only the matches whose moment has come, however many are running; the
// moments lie side by side, so finding them is a short scan, and moving one
// (every move does) allocates nothing.
class MatchDeadlines {
 public:
  // Sets or moves `room`'s moment; none takes the room off.
  void Set(RoomId room, std::optional<std::int64_t> atMs);
  void Remove(RoomId room);
  void Clear();
  // The rooms whose moment is at or before `nowMs`, earliest first. They
  // keep their moments until set again.
  std::vector<RoomId> Due(std::int64_t nowMs) const;
  std::size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    std::int64_t atMs;
    RoomId room;
  };
  std::vector<Entry> entries_;
  std::unordered_map<RoomId, std::size_t> slot_;
};

}  // namespace server
