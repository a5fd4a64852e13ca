// The real scenes played with the mouse as a backend reports it: window pixels
// through the input feed, the engine's own hit test and the board's ray cast.
#include "MatchSceneFixture.h"
#include "engine/InputFeed.h"
#include "engine/Layers.h"
#include "engine/Physics.h"
#include "engine/ui/Image.h"
#include "engine/ui/Widget.h"
#include "frontend/UIManager.h"

namespace {

class PointerPlayTest : public MatchSceneFixture {
 protected:
  // Window pixels (top-left origin) of an engine screen point.
  engine::Vector2 Window(engine::Vector2 p) const { return {p.x, engine->screenSize().y - p.y}; }
  void Click(engine::Vector2 windowPx) {
    feed.MouseButton(0, true, windowPx);
    engine->Tick(1.0 / 60);
    feed.MouseButton(0, false, windowPx);
    engine->Tick(1.0 / 60);
  }
  void ClickWidget(const char* name) {
    engine::GameObject* o = engine->Find(name);
    ASSERT_NE(o, nullptr) << name;
    Click(Window(o->GetComponent<engine::Widget>()->screenRect().center()));
  }
  void ClickSquare(int x, int y) { Click(Window(ScreenPointOf(x, y))); }
  // Presses on square (x, y), moves by `step` window pixels a frame, releases.
  void DragFromSquare(int x, int y, engine::Vector2 step, int frames) {
    engine::Vector2 at = Window(ScreenPointOf(x, y));
    feed.MouseButton(0, true, at);
    engine->Tick(1.0 / 60);
    for (int i = 0; i < frames; ++i) {
      at += step;
      feed.MouseMove(at);
      engine->Tick(1.0 / 60);
    }
    feed.MouseButton(0, false, at);
    engine->Tick(1.0 / 60);
  }

  engine::InputFeed feed{*engine};
};

TEST_F(PointerPlayTest, PlayIsPressedWithTheMouseAndTheMatchIsPlayedByClicks) {
  // A returning player past the intro and today's bonus: the menu opens on home.
  prefs->SetString("PLAYERDATA", "Player1:3");
  prefs->SetString("logintime", "-8584035868854775808");
  prefs->SetInt(UIManager::kDailyBonusDayKey, 0);  // no wall clock: day 0
  UIManager::m_SplashDisplayed() = true;
  ASSERT_TRUE(engine->LoadScene(kMainScene));
  engine->Tick(0);
  engine->Tick(0);
  ClickWidget("PlayButton");
  // The waiting room, the computer and the battle splash come first.
  for (int frame = 0; frame < 400 && engine->activeSceneName() != kGameScene; ++frame) {
    engine->Tick(1.0 / 60);
  }
  ASSERT_EQ(engine->activeSceneName(), kGameScene);
  engine->Tick(0);
  GamePlayManager& gm = *GamePlayManager::instance();

  ClickSquare(3, 3);
  ASSERT_NE(gm.board.m_SelectedPiece, nullptr);
  ClickSquare(3, 4);
  EXPECT_EQ(gm.board.m_Piece[3][3], nullptr);
  ASSERT_NE(gm.board.m_Piece[3][4], nullptr);
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
}

TEST_F(PointerPlayTest, AClickOnAControlOverTheBoardIsNoBoardTouch) {
  GamePlayManager& gm = OpenMatch();
  engine::GameObject* toggle = gm.m_ChessBoardToggle;
  ASSERT_NE(toggle, nullptr);
  toggle->SetActive(true);
  // Move the control over the middle of the board, where a leak would land.
  auto* w = toggle->GetComponent<engine::Widget>();
  w->anchorMin = w->anchorMax = w->pivot = {0.5f, 0.5f};
  w->anchoredPosition = {0, 0};
  const auto centre = w->screenRect().center();
  const auto ray = engine::Camera::main(*engine)->ScreenPointToRay(centre);
  ASSERT_TRUE(engine::Physics::Raycast(*engine, ray, 100, engine::Layers::GetMask({"ChessPlane"})));
  Click(Window(centre));
  EXPECT_EQ(gm.board.m_SelectedPiece, nullptr);
  EXPECT_EQ(gm.selectionX, -1) << "the square under a control is never taken";
}

TEST_F(PointerPlayTest, ABackdropOverTheBoardTakesThePressButALabelDoesNot) {
  GamePlayManager& gm = OpenMatch();
  engine::GameObject* canvas = engine->Find("Canvas");
  ASSERT_NE(canvas, nullptr);
  auto& backdrop =
      engine->CreateObject("Backdrop", &canvas->transform()).AddComponent<engine::Image>();
  backdrop.Stretch();
  backdrop.color = engine::Color{0, 0, 0, 0.5f};
  ClickSquare(3, 3);
  EXPECT_EQ(gm.board.m_SelectedPiece, nullptr) << "a raycast target is interface, control or not";

  backdrop.raycastTarget = false;  // now only drawn, like a label
  ClickSquare(3, 3);
  EXPECT_NE(gm.board.m_SelectedPiece, nullptr);
}

// A drag turns the view: it must never select a piece or play a move, even
// when it starts on a legal target and ends on the same square. A press that
// wobbles by a pixel or two is still a tap.
TEST_F(PointerPlayTest, ADragTurnsTheViewAndNeverSelectsOrMoves) {
  GamePlayManager& gm = OpenMatch();
  engine::Transform& rig = *engine::Camera::main(*engine)->transform().parent();

  DragFromSquare(3, 3, {6, 0}, 10);
  EXPECT_EQ(gm.board.m_SelectedPiece, nullptr) << "a drag from an own piece selects nothing";

  ClickSquare(3, 3);
  ChessPiece* pawn = gm.board.m_SelectedPiece;
  ASSERT_NE(pawn, nullptr);
  const engine::Quaternion before = rig.rotation();
  // Out and back: the release lands on the target square it started from.
  DragFromSquare(3, 4, {8, 0}, 6);
  DragFromSquare(3, 4, {-8, 0}, 6);
  EXPECT_GT(engine::Angle(rig.rotation(), before), 0.1f) << "the view turned";
  EXPECT_EQ(gm.board.m_Piece[3][3], pawn) << "no move was played";
  EXPECT_EQ(gm.board.m_SelectedPiece, pawn) << "the selection stands";
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);

  // A tap that wobbles a pixel a frame still plays the move.
  DragFromSquare(3, 4, {1, 1}, 3);
  EXPECT_EQ(gm.board.m_Piece[3][4], pawn);
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
}

}  // namespace
