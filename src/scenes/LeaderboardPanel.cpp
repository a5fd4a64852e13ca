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
constexpr float kRowHeight = 46;
constexpr float kCardWidth = 1040;

// A line of the table: rank, name and wins in columns, on a faint stripe
// every other line so the eye follows it across.
LeaderboardScreen::Row TableRow(engine::Engine& e, engine::Transform& card, const std::string& name,
                                float y, bool striped, int size) {
  auto& root = scenekit::Picture(e, card, name, {{0.5f, 1}, {0, y}, {kCardWidth - 60, kRowHeight}},
                                 striped ? kStripe : Color::clear);
  LeaderboardScreen::Row row;
  row.root = &root.gameObject();
  row.rank = &scenekit::Label(e, root.transform(), name + "Rank",
                              {{0, 0.5f}, {20, 0}, {130, kRowHeight}}, "", size);
  row.name = &scenekit::Label(e, root.transform(), name + "Name",
                              {{0, 0.5f}, {170, 0}, {680, kRowHeight}}, "", size);
  row.name->alignment = engine::TextAlignment::MiddleLeft;
  row.wins = &scenekit::Label(e, root.transform(), name + "Wins",
                              {{1, 0.5f}, {-30, 0}, {180, kRowHeight}}, "", size);
  row.wins->alignment = engine::TextAlignment::MiddleRight;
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

  // Everything hangs from the top, under the BACK button's line, so that a
  // phone held upright shows it as a landscape one does.
  auto& title = scenekit::Label(e, panel.transform(), "LeaderboardTitle",
                                {{0.5f, 1}, {0, -195}, {1040, 110}}, "LEADERBOARD", 80, kGold);
  title.bold = true;
  scenekit::Label(e, panel.transform(), "LeaderboardSubtitle", {{0.5f, 1}, {0, -305}, {1000, 50}},
                  "Most matches won", 40, kMuted);

  auto& card = scenekit::Picture(e, panel.transform(), "LeaderboardCard",
                                 {{0.5f, 1}, {0, -370}, {kCardWidth, 610}}, kCardColour);
  LeaderboardScreen::Row head = TableRow(e, card.transform(), "LeaderboardHead", -15, false, 32);
  head.rank->text = "RANK";
  head.name->text = "PLAYER";
  head.wins->text = "WINS";
  for (engine::Text* t : {head.rank, head.name, head.wins}) {
    t->color = kMuted;
    t->bold = true;
  }
  for (int i = 0; i < kRows; ++i) {
    screen.rows.push_back(TableRow(e, card.transform(), "LeaderboardRow" + std::to_string(i + 1),
                                   -70 - i * kRowHeight, i % 2 == 0, 36));
  }
  scenekit::Picture(e, card.transform(), "LeaderboardRule",
                    {{0.5f, 1}, {0, -70 - kRows * kRowHeight - 8}, {kCardWidth - 60, 3}}, kMuted);
  screen.own =
      TableRow(e, card.transform(), "LeaderboardOwn", -70 - kRows * kRowHeight - 18, false, 38);
  screen.own.name->bold = true;
  screen.status = &scenekit::Label(e, card.transform(), "LeaderboardStatus",
                                   {{0.5f, 0}, {0, -80}, {1000, 60}}, "", 36, kMuted);

  MenuButton(
      e, panel.transform(), "LeaderboardBack", {{0, 1}, {150, -100}, {220, 110}}, "BACK",
      [&screen] { screen.Hide(); }, kBackColour);
  auto& retry =
      MenuButton(e, card.transform(), "LeaderboardRetry", {{0.5f, 0.5f}, {0, 0}, {360, 100}},
                 "TRY AGAIN", [&screen] { screen.Reload(); });
  screen.retryButton = &retry.gameObject();
  retry.gameObject().SetActive(false);

  // On the home panel, a row of its own under the panels' buttons.
  MenuButton(
      e, ui.m_MainPanel->transform(), "LeaderboardButton", {{0.5f, 0.5f}, {0, -430}, {400, 100}},
      "LEADERBOARD", [&controller] { controller.OnLeaderBoardClick(); }, kBackColour);
}

}  // namespace menu
