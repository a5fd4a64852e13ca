#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/Actions.h"
#include "server/Match.h"

namespace server {

// One room: its players by actor number and its master. Actor numbers start
// at 1 and are never reused within a room; when the master leaves, the
// remaining player with the lowest number takes over. A room of two places
// holds a match from the moment its second player enters.
class Room {
 public:
  struct Member {
    ConnId conn;
    std::uint32_t actor;
  };
  struct Removal {
    std::uint32_t actor = 0;
    // The new master, when the one who left was the master and others remain.
    std::optional<std::uint32_t> newMaster;
  };

  Room(RoomId id, std::string name, std::uint32_t capacity, bool open, bool visible);

  RoomId Id() const { return id_; }
  const std::string& Name() const { return name_; }
  std::uint32_t Capacity() const { return capacity_; }
  bool Open() const { return open_; }
  bool Visible() const { return visible_; }
  bool Listed() const { return open_ && visible_; }
  bool Full() const { return members_.size() >= capacity_; }
  bool Empty() const { return members_.empty(); }
  std::uint32_t Master() const { return master_; }
  std::uint32_t NextActor() const { return nextActor_; }
  // In actor order.
  const std::vector<Member>& Members() const { return members_; }

  // The new player's actor number. The caller has checked that a place is free.
  std::uint32_t Add(ConnId conn);
  // Removes `conn`, which must be a member.
  Removal Remove(ConnId conn);
  void SetState(bool open, bool visible);
  // A new connection takes the place of member `from`, with its actor number.
  void Replace(ConnId from, ConnId to);

  // The room's match, if it has one (running or judged).
  Match* GetMatch() { return match_.get(); }
  const Match* GetMatch() const { return match_.get(); }
  void StartMatch(const MatchSettings& settings, std::int64_t nowMs) {
    match_ = std::make_unique<Match>(settings, nowMs);
  }
  // The room as another process kept it: its members with their numbers,
  // and its match.
  void Restore(std::vector<Member> members, std::uint32_t nextActor, std::uint32_t master,
               Match match);
  // The match's change count as last kept outside the process.
  std::uint64_t KeptChanges() const { return keptChanges_; }
  void SetKeptChanges(std::uint64_t changes) { keptChanges_ = changes; }

 private:
  RoomId id_;
  std::string name_;
  std::uint32_t capacity_;
  bool open_;
  bool visible_;
  std::vector<Member> members_;
  std::uint32_t nextActor_ = 1;
  std::uint32_t master_ = 0;
  std::unique_ptr<Match> match_;
  std::uint64_t keptChanges_ = 0;
};

}  // namespace server
