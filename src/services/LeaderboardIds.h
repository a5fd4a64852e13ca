#pragma once

#include <string>

// The games service's leaderboard identifiers. Each is a setting of the
// game's account with the service; the room service issues its boards.
class LeaderboardIds {
 public:
  static constexpr const char* kSettingKey = "leaderboard_id";
  static constexpr const char* kDefaultMostWins = "cornerchess-wins01";

  // The board of most wins: the setting "leaderboard_id" when it names a
  // board, else the room service's own default board. Scores go to it and
  // LeaderboardManager loads it: one board for both.
  static std::string leaderboard_most_wins();
};
