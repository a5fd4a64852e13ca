#pragma once

// What the menu asks of online play; the online controller implements it and
// puts itself in the match context while it lives.
class OnlinePlay {
 public:
  virtual ~OnlinePlay() = default;
  // The waiting room and the search for an opponent.
  virtual void M_InitRandomMatch() = 0;
  // Leaves the service, giving up any search or match start under way.
  virtual void DisConnectNetwork() = 0;
};
