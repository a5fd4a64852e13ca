#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>

#include "server/Matchmaker.h"

namespace server {

// The matchmaker of one process, in memory.
class LocalMatchmaker : public Matchmaker {
 public:
  RoomId NewRoomId() override { return ++lastId_; }
  bool Create(RoomId id, const std::string& name, std::uint32_t places, bool listed) override;
  std::optional<Place> TakePlace() override;
  void ReleasePlace(RoomId id) override;
  void SetListed(RoomId id, bool listed) override;
  void Remove(RoomId id) override;

 private:
  struct Entry {
    std::string name;
    std::uint32_t free = 0;
    bool listed = false;
  };
  // Keeps `joinable_` equal to the listed rooms with a free place.
  void Refresh(RoomId id, const Entry& entry);

  std::mutex mutex_;
  std::unordered_map<RoomId, Entry> rooms_;
  std::unordered_map<std::string, RoomId> names_;
  // Room ids grow with creation, so the smallest is the oldest.
  std::set<RoomId> joinable_;
  std::atomic<RoomId> lastId_{0};
};

}  // namespace server
