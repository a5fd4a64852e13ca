#include "services/LeaderboardScreen.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

const engine::Color kMine = engine::Color::FromBytes(255, 204, 80);
const engine::Color kOthers = engine::Color::white;

std::string Counted(std::uint32_t n, const char* one, const char* many) {
  return std::to_string(n) + (n == 1 ? one : many);
}

}  // namespace

void LeaderboardScreen::Awake() {
  GamesService::Get(engine()).showLeaderboard = [this] { Show(); };
}

void LeaderboardScreen::OnDestroy() {
  if (GamesService::instance != nullptr) {
    GamesService::instance->showLeaderboard = nullptr;
  }
}

void LeaderboardScreen::Update() {
  if (state_ != State::Hidden && engine().input().GetKeyDown("escape")) {
    Hide();
  }
}

void LeaderboardScreen::Show() {
  if (panel) {
    panel->SetActive(true);
  }
  Open(tab_);
}

void LeaderboardScreen::Hide() {
  state_ = State::Hidden;
  ++opening_;
  if (panel) {
    panel->SetActive(false);
  }
}

void LeaderboardScreen::Open(Tab tab) {
  tab_ = tab;
  for (int i = 0; i < 2; ++i) {
    if (tabFaces[i]) {
      tabFaces[i]->color = i == static_cast<int>(tab) ? tabOpen : tabClosed;
    }
  }
  if (subtitle) {
    subtitle->text = tab == Tab::Wins ? kWinsSubtitle : kRatingSubtitle;
  }
  SetHead();
  Reload();
}

void LeaderboardScreen::Reload() {
  state_ = State::Loading;
  const int opening = ++opening_;
  for (Row& row : rows) {
    SetRow(row, "", "", "", "", false);
  }
  SetRow(own, "", "", "", "", true);
  if (status) {
    status->text = kLoading;
  }
  if (total) {
    total->text.clear();
  }
  if (retryButton) {
    retryButton->SetActive(false);
  }
  const auto count = static_cast<std::uint32_t>(rows.size());
  // Only the opening still on show takes its answer.
  auto current = [this, opening, alive = std::weak_ptr<int>(alive_)] {
    return !alive.expired() && opening == opening_;
  };
  GamesService& service = GamesService::Get(engine());
  if (tab_ == Tab::Wins) {
    service.LoadScores(board, count, [this, current](const GamesService::Scores& scores) {
      if (current()) {
        FillWins(scores);
      }
    });
  } else {
    service.LoadRatings(count, [this, current](const GamesService::Ratings& ratings) {
      if (current()) {
        FillRatings(ratings);
      }
    });
  }
}

std::string LeaderboardScreen::RatingText(std::int64_t rating, std::int64_t deviation) {
  return std::to_string(rating) + (deviation >= kProvisionalDeviation ? "?" : "");
}

void LeaderboardScreen::FillWins(const GamesService::Scores& scores) {
  if (!scores.ok) {
    Unreachable();
    return;
  }
  for (std::size_t i = 0; i < rows.size() && i < scores.top.size(); ++i) {
    const protocol::LeaderboardEntry& e = scores.top[i];
    SetRow(rows[i], std::to_string(e.rank), e.name, "", std::to_string(e.score),
           scores.own && scores.own->rank == e.rank);
  }
  if (scores.own) {
    SetRow(own, "#" + std::to_string(scores.own->rank), "You: " + scores.own->name, "",
           std::to_string(scores.own->score), true);
  }
  Showing(scores.top.empty(), kEmpty,
          Counted(scores.total, " player on the board", " players on the board"));
}

void LeaderboardScreen::FillRatings(const GamesService::Ratings& ratings) {
  if (!ratings.ok) {
    Unreachable();
    return;
  }
  for (std::size_t i = 0; i < rows.size() && i < ratings.top.size(); ++i) {
    const protocol::RatingEntry& e = ratings.top[i];
    SetRow(rows[i], std::to_string(e.rank), e.name, RatingText(e.rating, e.deviation),
           std::to_string(e.wins), ratings.own && ratings.own->rank == e.rank);
  }
  if (ratings.own) {
    const protocol::RatingEntry& e = *ratings.own;
    SetRow(own, "#" + std::to_string(e.rank), "You: " + e.name, RatingText(e.rating, e.deviation),
           std::to_string(e.wins), true);
  }
  Showing(ratings.top.empty(), kNoRatings,
          Counted(ratings.total, " rated player", " rated players") +
              "; ? while a rating is still new");
}

void LeaderboardScreen::Unreachable() {
  state_ = State::Unreachable;
  if (status) {
    status->text = kUnreachable;
  }
  if (retryButton) {
    retryButton->SetActive(true);
  }
}

void LeaderboardScreen::Showing(bool empty, const char* emptyText, const std::string& counted) {
  state_ = State::Shown;
  if (retryButton) {
    retryButton->SetActive(false);
  }
  if (status) {
    status->text = empty ? emptyText : "";
  }
  if (total) {
    total->text = empty ? "" : counted;
  }
}

void LeaderboardScreen::SetHead() {
  if (head.rating) {
    head.rating->text = tab_ == Tab::Rating ? "RATING" : "";
  }
}

void LeaderboardScreen::SetRow(Row& row, const std::string& rank, const std::string& playerName,
                               const std::string& rating, const std::string& wins, bool mine) {
  if (row.root) {
    row.root->SetActive(!playerName.empty());
  }
  for (engine::Text* t : {row.rank, row.name, row.rating, row.wins}) {
    if (t) {
      t->color = mine ? kMine : kOthers;
    }
  }
  if (row.rank) {
    row.rank->text = rank;
  }
  if (row.name) {
    row.name->text = playerName;
  }
  if (row.rating) {
    row.rating->text = rating;
  }
  if (row.wins) {
    row.wins->text = wins;
  }
}
