#include "services/LeaderboardIds.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "protocol/Validation.h"

std::string LeaderboardIds::leaderboard_most_wins() {
  const engine::Engine* e = engine::Engine::CurrentOrNull();
  const std::string set = e ? e->settings().Get(kSettingKey) : std::string();
  if (set.empty()) {
    return kDefaultMostWins;
  }
  if (!protocol::Validation::IsBoardId(set)) {
    engine::Log::Warning(std::string("setting ") + kSettingKey +
                         " is not a leaderboard identifier; the default board is used");
    return kDefaultMostWins;
  }
  return set;
}
