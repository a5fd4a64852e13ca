#include "services/LeaderboardScreen.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/Text.h"

namespace {

const engine::Color kMine = engine::Color::FromBytes(255, 204, 80);
const engine::Color kOthers = engine::Color::white;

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
  Reload();
}

void LeaderboardScreen::Hide() {
  state_ = State::Hidden;
  ++opening_;
  if (panel) {
    panel->SetActive(false);
  }
}

void LeaderboardScreen::Reload() {
  state_ = State::Loading;
  const int opening = ++opening_;
  for (Row& row : rows) {
    SetRow(row, "", "", "", false);
  }
  SetRow(own, "", "", "", true);
  if (status) {
    status->text = kLoading;
  }
  if (retryButton) {
    retryButton->SetActive(false);
  }
  GamesService::Get(engine()).LoadScores(
      board, static_cast<std::uint32_t>(rows.size()),
      [this, opening, alive = std::weak_ptr<int>(alive_)](const GamesService::Scores& scores) {
        if (!alive.expired() && opening == opening_) {
          Fill(scores);
        }
      });
}

void LeaderboardScreen::Fill(const GamesService::Scores& scores) {
  if (!scores.ok) {
    state_ = State::Unreachable;
    if (status) {
      status->text = kUnreachable;
    }
    if (retryButton) {
      retryButton->SetActive(true);
    }
    return;
  }
  state_ = State::Shown;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (i < scores.top.size()) {
      const protocol::LeaderboardEntry& e = scores.top[i];
      SetRow(rows[i], std::to_string(e.rank), e.name, std::to_string(e.score),
             scores.own && scores.own->rank == e.rank);
    }
  }
  if (scores.own) {
    SetRow(own, "#" + std::to_string(scores.own->rank), "You: " + scores.own->name,
           std::to_string(scores.own->score), true);
  }
  if (status) {
    status->text = scores.top.empty()
                       ? kEmpty
                       : std::to_string(scores.total) +
                             (scores.total == 1 ? " player on the board" : " players on the board");
  }
}

void LeaderboardScreen::SetRow(Row& row, const std::string& rank, const std::string& playerName,
                               const std::string& wins, bool mine) {
  if (row.root) {
    row.root->SetActive(!playerName.empty());
  }
  for (engine::Text* t : {row.rank, row.name, row.wins}) {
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
  if (row.wins) {
    row.wins->text = wins;
  }
}
