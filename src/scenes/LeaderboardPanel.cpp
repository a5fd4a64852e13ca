#include "scenes/LeaderboardPanel.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/UIManager.h"
#include "scenes/MainScenePanels.h"
#include "scenes/SceneKit.h"
#include "services/GamesServiceController.h"
#include "services/LeaderboardIds.h"
#include "services/LeaderboardManager.h"
#include "services/LeaderboardScreen.h"

using engine::Color;

namespace menu {
namespace {

const Color kPanelColour = Color::FromBytes(40, 26, 18);
const Color kCardColour = Color::FromBytes(66, 44, 28);
const Color kStripe = Color::FromBytes(255, 255, 255, 14);
const Color kGold = Color::FromBytes(255, 204, 80);
const Color kMuted = Color::FromBytes(200, 170, 130);
constexpr int kRows = 10;
constexpr float kRowHeight = 42;
constexpr float kCardWidth = 1040;
constexpr float kRowWidth = kCardWidth - 60;

// A line of the table: rank, name, rating and wins in columns, on a faint
// stripe every other line so the eye follows it across.
LeaderboardScreen::Row TableRow(engine::Engine& e, engine::Transform& card, const std::string& name,
                                float y, float height, bool striped, int size) {
  auto& root = scenekit::Picture(e, card, name, {{0.5f, 1}, {0, y}, {kRowWidth, height}},
                                 striped ? kStripe : Color::clear);
  LeaderboardScreen::Row row;
  row.root = &root.gameObject();
  row.rank = &scenekit::Label(e, root.transform(), name + "Rank",
                              {{0, 0.5f}, {20, 0}, {130, height}}, "", size);
  row.name = &scenekit::Label(e, root.transform(), name + "Name",
                              {{0, 0.5f}, {170, 0}, {430, height}}, "", size);
  row.name->alignment = engine::TextAlignment::MiddleLeft;
  row.rating = &scenekit::Label(e, root.transform(), name + "Rating",
                                {{1, 0.5f}, {-220, 0}, {160, height}}, "", size);
  row.rating->alignment = engine::TextAlignment::MiddleRight;
  row.wins = &scenekit::Label(e, root.transform(), name + "Wins",
                              {{1, 0.5f}, {-30, 0}, {160, height}}, "", size);
  row.wins->alignment = engine::TextAlignment::MiddleRight;
  // Sixteen wide letters, a rank or a count of many digits: smaller, on one line.
  for (engine::Text* t : {row.rank, row.name, row.rating, row.wins}) {
    t->bestFit = true;
  }
  return row;
}

}  // namespace

void BuildLeaderboard(engine::Engine& e, engine::Transform& canvas, UIManager& ui) {
  auto& controller =
      e.CreateObject("GamesServiceController").AddComponent<GamesServiceController>();
  // The board the wins go to is the board it loads.
  e.CreateObject("LeaderboardManager").AddComponent<LeaderboardManager>().leaderBoardID =
      LeaderboardIds::leaderboard_most_wins();

  auto& panel = Panel(e, canvas, "LeaderboardPanel", kPanelColour);
  auto& screen = e.CreateObject("LeaderboardScreen").AddComponent<LeaderboardScreen>();
  screen.panel = &panel;
  screen.board = LeaderboardIds::leaderboard_most_wins();

  // BACK where every panel has it; the rest hangs from the top under its
  // line, so that a phone held upright shows it as a landscape one does.
  MenuButton(
      e, panel.transform(), "LeaderboardBack", kBackPlace, "BACK", [&screen] { screen.Hide(); },
      kBackColour);
  auto& title = scenekit::Label(e, panel.transform(), "LeaderboardTitle",
                                {{0.5f, 1}, {0, -165}, {1040, 100}}, "LEADERBOARD", 80, kGold);
  title.bold = true;
  const struct {
    const char* name;
    const char* label;
    LeaderboardScreen::Tab tab;
    float x;
  } tabs[] = {{"LeaderboardTabWins", "MOST WINS", LeaderboardScreen::Tab::Wins, -170},
              {"LeaderboardTabRating", "RATING", LeaderboardScreen::Tab::Rating, 170}};
  for (const auto& t : tabs) {
    auto& tab = MenuButton(
        e, panel.transform(), t.name, {{0.5f, 1}, {t.x, -280}, {320, 80}}, t.label,
        [&screen, which = t.tab] { screen.Open(which); }, kBackColour);
    screen.tabFaces[static_cast<int>(t.tab)] = tab.gameObject().GetComponent<engine::Image>();
  }
  screen.tabOpen = kButtonColour;
  screen.tabClosed = kBackColour;
  screen.subtitle = &scenekit::Label(e, panel.transform(), "LeaderboardSubtitle",
                                     {{0.5f, 1}, {0, -372}, {1000, 48}},
                                     LeaderboardScreen::kWinsSubtitle, 36, kMuted);

  auto& card = scenekit::Picture(e, panel.transform(), "LeaderboardCard",
                                 {{0.5f, 1}, {0, -430}, {kCardWidth, 615}}, kCardColour);
  screen.head = TableRow(e, card.transform(), "LeaderboardHead", -12, 44, false, 30);
  screen.head.rank->text = "RANK";
  screen.head.name->text = "PLAYER";
  screen.head.wins->text = "WINS";
  for (engine::Text* t :
       {screen.head.rank, screen.head.name, screen.head.rating, screen.head.wins}) {
    t->color = kMuted;
    t->bold = true;
  }
  for (int i = 0; i < kRows; ++i) {
    screen.rows.push_back(TableRow(e, card.transform(), "LeaderboardRow" + std::to_string(i + 1),
                                   -60 - i * kRowHeight, kRowHeight, i % 2 == 0, 34));
  }
  const float foot = -60 - kRows * kRowHeight;
  scenekit::Picture(e, card.transform(), "LeaderboardRule",
                    {{0.5f, 1}, {0, foot - 8}, {kRowWidth, 3}}, kMuted);
  screen.own = TableRow(e, card.transform(), "LeaderboardOwn", foot - 16, 46, false, 36);
  screen.own.name->bold = true;
  screen.total = &scenekit::Label(e, card.transform(), "LeaderboardTotal",
                                  {{0.5f, 1}, {0, foot - 68}, {kRowWidth, 44}}, "", 30, kMuted);
  // Loading, the service out of reach, an empty board: where the rows would be.
  screen.status = &scenekit::Label(e, card.transform(), "LeaderboardStatus",
                                   {{0.5f, 0.5f}, {0, 110}, {900, 100}}, "", 36, kMuted);
  auto& retry =
      MenuButton(e, card.transform(), "LeaderboardRetry", {{0.5f, 0.5f}, {0, -20}, {360, 100}},
                 "TRY AGAIN", [&screen] { screen.Reload(); });
  screen.retryButton = &retry.gameObject();
  retry.gameObject().SetActive(false);

  // On the home panel, a row of its own under the panels' buttons.
  MenuButton(
      e, ui.m_MainPanel->transform(), "LeaderboardButton", {{0.5f, 0.5f}, {0, -430}, {400, 100}},
      "LEADERBOARD", [&controller] { controller.OnLeaderBoardClick(); }, kBackColour);
}

}  // namespace menu
