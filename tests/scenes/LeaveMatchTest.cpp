// The way out of a running match: the door control, its popup, Esc, and what
// leaving leaves behind in the history.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MenuSceneFixture.h"
#include "engine/Camera.h"
#include "engine/Transform.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "frontend/GameStat.h"
#include "match/GameTypes.h"
#include "match/TurnManager.h"

namespace {

class LeaveMatchTest : public MenuSceneFixture {
 protected:
  std::string TextOf(const std::string& name) const {
    engine::GameObject* o = engine->Find(name);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return !o ? "<hidden>" : t ? t->text : "<no text>";
  }
  std::string Selected() const {
    engine::GameObject* s = engine->eventSystem().currentSelectedGameObject();
    return s ? s->name : "<none>";
  }
  // A click of the mouse, as the player's finger, on square (x, y).
  void ClickSquare(int x, int y) {
    const engine::Vector2 p = ScreenPointOf(x, y);
    const engine::Vector2 window{p.x, engine->screenSize().y - p.y};
    feed->MouseButton(0, true, window);
    engine->Tick(kFrame);
    feed->MouseButton(0, false, window);
    engine->Tick(kFrame);
  }
  // A returning player with today's bonus collected, on the home panel.
  void OpenHome() {
    prefs->SetString("PLAYERDATA", "Ann:2");
    prefs->SetInt("MyCurrentPlayerIndex", 2);
    prefs->SetString("logintime", "-8584035868854775808");
    UIManager::m_SplashDisplayed() = true;
    OpenMenu();
    Press("DailyBonusCollect");
    ASSERT_TRUE(Shown("MainPanel"));
  }
};

TEST_F(LeaveMatchTest, LeavingAnOfflineMatchGoesHomeAndTheHistoryKeepsTheLoss) {
  OpenHome();
  Press("PlayButton");
  Run(6.5);
  ASSERT_EQ(engine->activeSceneName(), kGameScene);
  ASSERT_TRUE(Shown("LeaveButton"));

  Press("LeaveButton");
  ASSERT_TRUE(Shown("LeavePopup"));
  EXPECT_EQ(TextOf("LeaveTitle"), "Leave the match?");
  EXPECT_FALSE(Shown("LeaveButton")) << "the popup stands in for it";
  Press("LeaveConfirm");
  Run(0.2);
  EXPECT_EQ(engine->activeSceneName(), kMainScene);
  EXPECT_TRUE(Shown("MainPanel"));
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
  EXPECT_EQ(prefs->GetString("STAT"), R"({"_Match":[{"id":1,"opponent":"AI","result":"lose"}]})");
  EXPECT_EQ(prefs->GetInt("totalwins", 0), 0);

  CloseAdvert();  // leaving goes home as the home button does, advert and all
  Press("StatsButton");
  EXPECT_EQ(TextOf("StatRow1Players"), "Ann v/s AI");
  EXPECT_EQ(TextOf("StatRow1Result"), "Loss");
}

// Every way of saying no leaves the match as it was, and it never paused.
TEST_F(LeaveMatchTest, StayEscAndReturnCloseThePopupAndTheMatchPlaysOn) {
  // A key by its name, or a press on the control of that name.
  struct Act {
    bool key;
    const char* name;
  };
  const struct {
    const char* how;
    Act open, close;
  } cases[] = {
      {"press, STAY", {false, "LeaveButton"}, {false, "LeaveStay"}},
      {"press, Esc", {false, "LeaveButton"}, {true, "escape"}},
      {"Esc, Esc", {true, "escape"}, {true, "escape"}},
      {"Esc, Return", {true, "escape"}, {true, "return"}},
  };
  const auto act = [this](const Act& a) { a.key ? Key(a.name) : Press(a.name); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Reinstall();
    GamePlayManager& gm = OpenMatch();
    Run(0.5);
    act(c.open);
    ASSERT_TRUE(Shown("LeavePopup"));
    EXPECT_EQ(Selected(), "LeaveStay") << "Return alone plays on";
    const double before = gm.playerRemainingTime;
    Run(2);
    EXPECT_LT(gm.playerRemainingTime, before - 1900) << "the clock runs behind the popup";
    act(c.close);
    EXPECT_FALSE(Shown("LeavePopup"));
    EXPECT_TRUE(Shown("LeaveButton"));
    Run(0.5);
    EXPECT_EQ(engine->activeSceneName(), kGameScene);
    EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Play);
    EXPECT_EQ(GamePlayManager::instance(), &gm);
  }
}

TEST_F(LeaveMatchTest, TheKeyboardAloneLeaves) {
  OpenHome();
  Press("PlayButton");
  Run(6.5);
  ASSERT_EQ(engine->activeSceneName(), kGameScene);
  Key("escape");
  ASSERT_TRUE(Shown("LeavePopup"));
  Key("tab");
  EXPECT_EQ(Selected(), "LeaveConfirm") << "only the popup's two buttons are in reach";
  Key("tab");
  EXPECT_EQ(Selected(), "LeaveStay");
  Key("tab");
  Key("return");
  Run(0.2);
  EXPECT_EQ(engine->activeSceneName(), kMainScene);
  EXPECT_EQ(prefs->GetString("STAT"), R"({"_Match":[{"id":1,"opponent":"AI","result":"lose"}]})");
}

// In the park the sky chooser sits beside the door; Esc closes its open list
// before it asks anything.
TEST_F(LeaveMatchTest, EscClosesAnOpenListFirst) {
  prefs->SetString("TableType", "park");
  OpenMatch();
  Run(0.2);
  Press("SkyDropdown");
  ASSERT_NE(engine->eventSystem().openDropdown(), nullptr);
  Key("escape");
  EXPECT_EQ(engine->eventSystem().openDropdown(), nullptr);
  EXPECT_FALSE(Shown("LeavePopup"));
  Key("escape");
  EXPECT_TRUE(Shown("LeavePopup"));
}

TEST_F(LeaveMatchTest, NoTouchReachesTheBoardUnderThePopup) {
  GamePlayManager& gm = OpenMatch();
  Run(0.5);
  Press("LeaveButton");
  ASSERT_TRUE(Shown("LeavePopup"));
  ClickSquare(3, 3);  // white's own pawn
  EXPECT_EQ(gm.board.m_SelectedPiece, nullptr);
  EXPECT_TRUE(Shown("LeavePopup")) << "a touch beside the card is no answer";
  Press("LeaveStay");
  ClickSquare(3, 3);
  EXPECT_EQ(gm.board.m_SelectedPiece, gm.board.m_Piece[3][3]) << "the same touch, uncovered";
}

TEST_F(LeaveMatchTest, ADragOnThePopupDoesNotTurnTheBoardBehindIt) {
  OpenMatch();
  Run(0.2);
  const engine::Transform& rig = *engine::Camera::main(*engine)->transform().parent();
  Press("LeaveButton");
  const engine::Vector3 before = rig.eulerAngles();
  DragBy("LeaveCard", {120, 60});
  DragBy("LeavePopup", {-120, -60});
  Run(0.5);
  EXPECT_LT(glm::distance(rig.eulerAngles(), before), 1e-3f);
  Press("LeaveStay");
  // The same drag from the middle of the screen, with nothing on top.
  const engine::Vector2 middle = engine->screenSize() * 0.5f;
  feed->MouseButton(0, true, middle);
  engine->Tick(kFrame);
  for (int i = 1; i <= 6; ++i) {
    feed->MouseMove(middle + engine::Vector2(20 * i, 10 * i));
    engine->Tick(kFrame);
  }
  feed->MouseButton(0, false, middle + engine::Vector2(120, 60));
  Run(0.5);
  EXPECT_GT(glm::distance(rig.eulerAngles(), before), 1);
}

// The control belongs to the match being played: not before its first frame,
// and not once it has ended, when the end panels are the way home. A popup
// left open at the end goes too.
TEST_F(LeaveMatchTest, TheControlShowsOnlyWhileTheMatchIsPlayed) {
  const struct {
    const char* ending;
    bool popupOpen;
    std::function<void(GamePlayManager&)> end;
  } cases[] = {
      {"the player's clock runs out", false,
       [](GamePlayManager& gm) { gm.playerRemainingTime = 0; }},
      {"the computer's clock runs out, popup open", true,
       [](GamePlayManager& gm) {
         TurnManager::CurrentTurn() = PieceType::Black;
         gm.AiRemainingTime = 0;
       }},
      {"bare kings, popup open", true,
       [this](GamePlayManager& gm) {
         ClearBoard(gm);
         Put(gm, 0, 0, 0);
         Put(gm, 6, 7, 7);
         gm.M_ChangeTurn();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ending);
    Reinstall();
    ProjectManager::CurrentGameState() = GameState::Play;
    ASSERT_TRUE(engine->LoadScene(kGameScene));
    engine->Tick(0);
    EXPECT_FALSE(Shown("LeaveButton")) << "the pieces are not set up yet";
    engine->Tick(0);
    GamePlayManager& gm = *GamePlayManager::instance();
    EXPECT_TRUE(Shown("LeaveButton"));
    if (c.popupOpen) {
      Press("LeaveButton");
    }
    c.end(gm);
    Run(0.1);
    EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
    EXPECT_FALSE(Shown("LeaveButton"));
    EXPECT_FALSE(Shown("LeavePopup"));
    Key("escape");
    EXPECT_FALSE(Shown("LeavePopup")) << "Esc asks nothing once it is over";
    Run(2.5);
    EXPECT_TRUE(Shown("GameWinnerPanel") || Shown("GameoverPanel") || Shown("DrawPanel"));
    EXPECT_FALSE(Shown("LeaveButton"));
  }
}

}  // namespace
