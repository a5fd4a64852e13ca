#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "protocol/Limits.h"

// A leaderboard as the games service hands it to the game: set its
// identifier, load its scores, read them.
class SocialLeaderboard {
 public:
  struct Score {
    std::uint32_t rank = 0;
    std::string userName;
    std::int64_t value = 0;
  };

  SocialLeaderboard() = default;
  SocialLeaderboard(const SocialLeaderboard&) = delete;
  SocialLeaderboard& operator=(const SocialLeaderboard&) = delete;

  std::string id;
  // How many of the best are loaded.
  std::uint32_t count = protocol::Limits::kMaxLeaderboardEntries;
  std::vector<Score> scores;
  bool loading = false;

  // Loads the best scores of `id` from the running engine's games service;
  // `done` gets whether they came. The scores of an earlier load stay until then.
  // Nothing is called once the leaderboard is gone.
  void LoadScores(std::function<void(bool success)> done);

 private:
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
