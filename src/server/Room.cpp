#include "server/Room.h"

#include <algorithm>
#include <cassert>

namespace server {

Room::Room(RoomId id, std::string name, std::uint32_t capacity, bool open, bool visible)
    : id_(id), name_(std::move(name)), capacity_(capacity), open_(open), visible_(visible) {}

std::uint32_t Room::Add(ConnId conn) {
  assert(!Full());
  const std::uint32_t actor = nextActor_++;
  members_.push_back({conn, actor});
  if (master_ == 0) {
    master_ = actor;
  }
  return actor;
}

Room::Removal Room::Remove(ConnId conn) {
  auto it = std::find_if(members_.begin(), members_.end(),
                         [conn](const Member& m) { return m.conn == conn; });
  assert(it != members_.end());
  Removal removal{it->actor, std::nullopt};
  members_.erase(it);
  if (removal.actor == master_) {
    master_ = members_.empty() ? 0 : members_.front().actor;
    if (master_ != 0) {
      removal.newMaster = master_;
    }
  }
  return removal;
}

void Room::Restore(std::vector<Member> members, std::uint32_t nextActor, std::uint32_t master,
                   Match match) {
  members_ = std::move(members);
  nextActor_ = nextActor;
  master_ = master;
  match_ = std::make_unique<Match>(std::move(match));
}

void Room::SetState(bool open, bool visible) {
  open_ = open;
  visible_ = visible;
}

void Room::Replace(ConnId from, ConnId to) {
  for (Member& m : members_) {
    if (m.conn == from) {
      m.conn = to;
    }
  }
}

}  // namespace server
