/*
 * Keeps deadlines packed in a vector, with a map from each room to its index there. Set and Remove
 * change both together, so every mapped index stays valid, while Due scans the vector and sorts a
 * copy of the hits.
 */
#include "server/MatchDeadlines.h"

#include <algorithm>

namespace server {

void MatchDeadlines::Set(RoomId room, std::optional<std::int64_t> atMs) {
  if (!atMs) {
    Remove(room);
    return;
  }
  auto [it, added] = slot_.try_emplace(room, entries_.size());
  if (added) {
    entries_.push_back({*atMs, room});
  } else {
    entries_[it->second].atMs = *atMs;
  }
}

void MatchDeadlines::Remove(RoomId room) {
  const auto it = slot_.find(room);
  if (it == slot_.end()) {
    return;
  }
  const std::size_t slot = it->second;
  slot_.erase(it);
  if (slot + 1 != entries_.size()) {
    // The last entry fills the gap, and its mapped index must follow. Removing slot 1 of 4 moves
    // entry 3 to slot 1.
    entries_[slot] = entries_.back();
    slot_[entries_[slot].room] = slot;
  }
  entries_.pop_back();
}

void MatchDeadlines::Clear() {
  entries_.clear();
  slot_.clear();
}

std::vector<RoomId> MatchDeadlines::Due(std::int64_t nowMs) const {
  std::vector<Entry> due;
  for (const Entry& e : entries_) {
    if (e.atMs <= nowMs) {
      due.push_back(e);
    }
  }
  std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
    // Equal moments are ordered by room, so the result does not depend on slot order.
    return a.atMs != b.atMs ? a.atMs < b.atMs : a.room < b.room;
  });
  std::vector<RoomId> rooms;
  rooms.reserve(due.size());
  for (const Entry& e : due) {
    rooms.push_back(e.room);
  }
  return rooms;
}

}  // namespace server
