#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "services/SocialLeaderboard.h"

// Signs in through the games service and loads one leaderboard, writing what
// it gets to the log.
class LeaderboardManager : public engine::Behaviour {
 public:
  std::unique_ptr<SocialLeaderboard> leaderboard;
  // The scene sets the board that the wins are reported to.
  std::string leaderBoardID = "valtorinChessBoard";

  void Start() override;

  // No operation of the game calls these; they do nothing.
  static void ReportScore(std::int64_t score, const std::string& leaderboardID);
  static void ShowLeaderboard();

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
