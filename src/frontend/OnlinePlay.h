#pragma once

#include <string>

// What the menu asks of online play; the online controller implements it and
// puts itself in the match context while it lives.
class OnlinePlay {
 public:
  virtual ~OnlinePlay() = default;
  // The waiting room and the search for an opponent.
  virtual void M_InitRandomMatch() = 0;
  // A room for a friend: its code comes to the friend panel, and the match
  // starts when the friend joins.
  virtual void M_CreateFriendRoom() = 0;
  // Into the room of a friend's code (six characters of its alphabet).
  virtual void M_JoinFriendRoom(const std::string& code) = 0;
  // Leaves the service, giving up any search or match start under way.
  virtual void DisConnectNetwork() = 0;
};
