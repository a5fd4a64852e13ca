#include "services/LeaderboardManager.h"

#include "engine/Log.h"
#include "services/GamesService.h"

void LeaderboardManager::Start() {
  GamesService::Get(engine()).Authenticate(
      [alive = std::weak_ptr<int>(alive_)](bool success, const std::string& userName,
                                           const std::string& userId, bool underage) {
        if (alive.expired()) {
          return;
        }
        if (!success) {
          engine::Log::Debug("Authentication failed");
          return;
        }
        engine::Log::Debug("Username: " + userName + "\nUser ID: " + userId +
                           "\nIsUnderage: " + (underage ? "True" : "False"));
      });
  leaderboard = std::make_unique<SocialLeaderboard>();
  leaderboard->id = leaderBoardID;
  SocialLeaderboard* board = leaderboard.get();
  board->LoadScores([board](bool) {
    engine::Log::Debug("Received " + std::to_string(board->scores.size()) + " scores");
    for (const SocialLeaderboard::Score& s : board->scores) {
      engine::Log::Debug("score " + std::to_string(s.rank) + ": " + s.userName + " " +
                         std::to_string(s.value));
    }
  });
}

void LeaderboardManager::ReportScore(std::int64_t, const std::string&) {}

void LeaderboardManager::ShowLeaderboard() {}
