#include "services/GamesServiceController.h"

#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "services/GamesService.h"
#include "services/LeaderboardIds.h"

void GamesServiceController::Start() {
  engine::Log::Debug("instart gp");
  GamesService& service = GamesService::Get(engine());
  service.Authenticate([alive = std::weak_ptr<int>(alive_)](bool success, const std::string&,
                                                            const std::string&, bool) {
    if (!alive.expired()) {
      engine::Log::Debug(success ? "log in sucessfull " : " not successsfull ");
    }
  });
  OnLeaderBoardUpdate();
}

void GamesServiceController::OnLeaderBoardUpdate() {
  engine::Log::Debug("in leaderboard update");
  const std::int64_t score = engine().hasPrefs() ? engine().prefs().GetInt("totalwins", 0) : 0;
  engine::Log::Debug("update value is " + std::to_string(score));
  GamesService::Get(engine()).ReportScore(
      score, LeaderboardIds::leaderboard_most_wins(),
      [alive = std::weak_ptr<int>(alive_)](bool success) {
        if (!alive.expired()) {
          engine::Log::Debug(success ? "leaderboard update sucessfull" : "try again");
        }
      });
}

void GamesServiceController::OnLeaderBoardClick() {
  engine::Log::Debug("in leaderboard ui see");
  OnLeaderBoardUpdate();
  GamesService::Get(engine()).ShowLeaderboardUI();
}
