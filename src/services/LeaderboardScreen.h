#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "services/GamesService.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

// The games service's leaderboard screen, drawn by the game over the menu, in
// two tabs: the board of most wins the phones report, and the ratings the
// service keeps from the online matches it judged. Each shows the best
// entries and the player's own, loaded from the service each time the tab
// opens, or a plain word that the service could not be reached. Its panel,
// rows and buttons are scene data.
class LeaderboardScreen : public engine::Behaviour {
 public:
  struct Row {
    engine::GameObject* root = nullptr;
    engine::Text* rank = nullptr;
    engine::Text* name = nullptr;
    // The rating tab's rating; empty on the board of wins.
    engine::Text* rating = nullptr;
    engine::Text* wins = nullptr;
  };
  enum class Tab { Wins, Rating };
  enum class State { Hidden, Loading, Shown, Unreachable };

  static constexpr const char* kLoading = "Loading the leaderboard...";
  static constexpr const char* kUnreachable =
      "Could not reach the leaderboard. Check your connection and try again.";
  static constexpr const char* kEmpty = "No wins on the board yet. Win a match to lead it!";
  static constexpr const char* kNoRatings =
      "No rated matches yet. Play online while signed in to be rated.";
  static constexpr const char* kWinsSubtitle = "Most matches won";
  static constexpr const char* kRatingSubtitle = "Online matches, as the service judged them";
  // A rating whose deviation is this or more is still settling.
  static constexpr std::int64_t kProvisionalDeviation = 110;

  engine::GameObject* panel = nullptr;
  // The column names, as a row.
  Row head;
  std::vector<Row> rows;
  Row own;
  engine::Text* subtitle = nullptr;
  // Loading, unreachable or an empty board: in the table's place.
  engine::Text* status = nullptr;
  // How many are on the board, under the table.
  engine::Text* total = nullptr;
  engine::GameObject* retryButton = nullptr;
  // The tab buttons' faces, by tab, and their colours open and closed.
  engine::Image* tabFaces[2] = {nullptr, nullptr};
  engine::Color tabOpen = engine::Color::white;
  engine::Color tabClosed = engine::Color::black;
  // The board of wins it shows: the one the wins are reported to.
  std::string board;

  // Becomes what the games service's screen opens.
  void Awake() override;
  void OnDestroy() override;
  // Esc closes it.
  void Update() override;

  // Opens on the tab shown last (most wins at first).
  void Show();
  void Hide();
  // Shows `tab` and loads it.
  void Open(Tab tab);
  // Loads the open tab again (the retry button).
  void Reload();
  State state() const { return state_; }
  Tab tab() const { return tab_; }

  // A rating as the table shows it: rounded, with "?" while still settling.
  static std::string RatingText(std::int64_t rating, std::int64_t deviation);

  // What an answer of the service shows on the open tab (a failed one: that
  // the service could not be reached).
  void FillWins(const GamesService::Scores& scores);
  void FillRatings(const GamesService::Ratings& ratings);

 private:
  // The answer did not come: the service could not be reached.
  void Unreachable();
  // An answer came: its rows are set; `counted` goes under them.
  void Showing(bool empty, const char* emptyText, const std::string& counted);
  void SetRow(Row& row, const std::string& rank, const std::string& playerName,
              const std::string& rating, const std::string& wins, bool mine);
  // The rating column's name, on the rating tab only.
  void SetHead();

  State state_ = State::Hidden;
  Tab tab_ = Tab::Wins;
  // Answers of an earlier opening that come late are dropped.
  int opening_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
