#pragma once

#include <memory>

#include "engine/Behaviour.h"

// Signs the player in to the games service and reports the number of won
// matches to the board of most wins: at start and whenever the leaderboard
// is opened, always the whole count. Results are only logged.
class GamesServiceController : public engine::Behaviour {
 public:
  void Start() override;

  // Reports "totalwins" (0 when absent).
  void OnLeaderBoardUpdate();
  // The menu's leaderboard button: reports, then shows the leaderboard.
  void OnLeaderBoardClick();

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
