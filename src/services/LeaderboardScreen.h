#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "services/GamesService.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// The games service's leaderboard screen, drawn by the game over the menu:
// the best entries of one board and the player's own, loaded from the
// service each time it opens, or a plain word that the service could not be
// reached. Its panel, rows and buttons are scene data.
class LeaderboardScreen : public engine::Behaviour {
 public:
  struct Row {
    engine::GameObject* root = nullptr;
    engine::Text* rank = nullptr;
    engine::Text* name = nullptr;
    engine::Text* wins = nullptr;
  };
  enum class State { Hidden, Loading, Shown, Unreachable };

  static constexpr const char* kLoading = "Loading the leaderboard...";
  static constexpr const char* kUnreachable =
      "Could not reach the leaderboard. Check your connection and try again.";
  static constexpr const char* kEmpty = "No wins on the board yet. Win a match to lead it!";

  engine::GameObject* panel = nullptr;
  std::vector<Row> rows;
  Row own;
  engine::Text* status = nullptr;
  engine::GameObject* retryButton = nullptr;
  // The board it shows: the one the wins are reported to.
  std::string board;

  // Becomes what the games service's screen opens.
  void Awake() override;
  void OnDestroy() override;
  // Esc closes it.
  void Update() override;

  void Show();
  void Hide();
  // Loads the board again (the retry button).
  void Reload();
  State state() const { return state_; }

 private:
  void Fill(const GamesService::Scores& scores);
  void SetRow(Row& row, const std::string& rank, const std::string& playerName,
              const std::string& wins, bool mine);

  State state_ = State::Hidden;
  // Answers of an earlier opening that come late are dropped.
  int opening_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
