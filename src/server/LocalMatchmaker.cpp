#include "server/LocalMatchmaker.h"

namespace server {

bool LocalMatchmaker::Create(RoomId id, const std::string& name, std::uint32_t places,
                             bool listed) {
  std::lock_guard lock(mutex_);
  if (names_.contains(name) || rooms_.contains(id)) {
    return false;
  }
  names_.emplace(name, id);
  const Entry& entry = rooms_[id] = Entry{name, places, listed};
  Refresh(id, entry);
  return true;
}

std::optional<Matchmaker::Place> LocalMatchmaker::TakePlace() {
  std::lock_guard lock(mutex_);
  if (joinable_.empty()) {
    return std::nullopt;
  }
  const RoomId id = *joinable_.begin();
  Entry& entry = rooms_.at(id);
  --entry.free;
  Refresh(id, entry);
  return Place{id, 0};
}

void LocalMatchmaker::ReleasePlace(RoomId id) {
  std::lock_guard lock(mutex_);
  auto it = rooms_.find(id);
  if (it != rooms_.end()) {
    ++it->second.free;
    Refresh(id, it->second);
  }
}

void LocalMatchmaker::SetListed(RoomId id, bool listed) {
  std::lock_guard lock(mutex_);
  auto it = rooms_.find(id);
  if (it != rooms_.end()) {
    it->second.listed = listed;
    Refresh(id, it->second);
  }
}

void LocalMatchmaker::Remove(RoomId id) {
  std::lock_guard lock(mutex_);
  auto it = rooms_.find(id);
  if (it == rooms_.end()) {
    return;
  }
  names_.erase(it->second.name);
  joinable_.erase(id);
  rooms_.erase(it);
}

void LocalMatchmaker::Refresh(RoomId id, const Entry& entry) {
  if (entry.listed && entry.free > 0) {
    joinable_.insert(id);
  } else {
    joinable_.erase(id);
  }
}

}  // namespace server
