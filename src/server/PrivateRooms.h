#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "server/Actions.h"

namespace server {

// The rooms made for a friend: never listed, found only by their code while
// they wait for that friend. A code is forgotten once its room fills or
// empties; the room stays private for the rest of its life.
class PrivateRooms {
 public:
  // A code no open private room has, drawn from the kernel's random source;
  // none when that source failed.
  std::optional<std::string> NewCode() const;
  // `room` waits for a friend under `code` (a NewCode not yet given away).
  void Open(RoomId room, const std::string& code);
  // The room waiting under `code`, if any.
  std::optional<RoomId> Find(std::string_view code) const;
  // The room filled: its code lets nobody in any more.
  void Close(RoomId room);
  // The room is gone.
  void Remove(RoomId room);
  bool IsPrivate(RoomId room) const { return private_.contains(room); }
  std::size_t OpenCount() const { return byCode_.size(); }

 private:
  std::unordered_map<std::string, RoomId> byCode_;
  std::unordered_map<RoomId, std::string> codeOf_;
  std::unordered_set<RoomId> private_;
};

}  // namespace server
