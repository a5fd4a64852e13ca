// A match played from the keyboard: the arrows move a square cursor as the
// view shows the board, Return taps its square; the keys leave the board for
// the controls by Tab and come back to it round the end of the list.
#include <string>

#include "MatchPlayFixture.h"
#include "engine/InputFeed.h"
#include "engine/ui/EventSystem.h"
#include "match/BoardCursor.h"
#include "match/MoveCommit.h"
#include "rules/ChessPiece.h"

namespace {

class KeyboardPlayTest : public MatchPlayFixture {
 protected:
  void Key(const std::string& name) {
    feed.Key(name, true);
    feed.Key(name, false);
    engine->Tick(1.0 / 60);
  }
  // Arrow presses, one letter each: U, D, L, R.
  void Arrows(const std::string& keys) {
    for (char k : keys) {
      Key(k == 'U' ? "up" : k == 'D' ? "down" : k == 'L' ? "left" : "right");
    }
  }
  static BoardCursor& Cursor(GamePlayManager& gm) {
    return *gm.gameObject().GetComponent<BoardCursor>();
  }
  static std::pair<int, int> At(GamePlayManager& gm) { return {Cursor(gm).x(), Cursor(gm).y()}; }

  engine::InputFeed feed{*engine};
};

TEST_F(KeyboardPlayTest, ArrowsAndReturnPlayMovesWithoutAMouse) {
  auto& gm = OpenPlayedMatch();
  engine->Tick(1.0 / 60);
  ASSERT_FALSE(Cursor(gm).shown());
  const ChessPiece* king = gm.board.m_WhiteKing;
  Arrows("U");
  ASSERT_TRUE(Cursor(gm).shown()) << "the first arrow shows the cursor where it stands";
  ASSERT_TRUE(Cursor(gm).marker()->activeSelf());
  EXPECT_EQ(At(gm), (std::pair{king->currentX, king->currentY})) << "on the player's king";

  // From white's side up goes toward black, right toward the h-file.
  Arrows("RRRUUU");
  EXPECT_EQ(At(gm), (std::pair{3, 3}));
  Key("return");
  ASSERT_NE(gm.board.m_SelectedPiece, nullptr);
  EXPECT_EQ(gm.board.m_SelectedPiece->currentX, 3);
  Arrows("U");
  Key("return");
  ASSERT_EQ(MoveCommit::Log().size(), 1u);
  EXPECT_EQ(MoveCommit::Log().back(), "d4d5");

  PlayBlack(gm, 4, 4, 4, 3);
  // The edge holds the cursor.
  Arrows("LLLLLLLLD");
  EXPECT_EQ(At(gm), (std::pair{0, 3}));
  Arrows("RRDUD");  // the c3 pawn, by a step up and back
  Key("return");
  Arrows("U");
  Key("return");
  ASSERT_EQ(MoveCommit::Log().size(), 3u);
  EXPECT_EQ(MoveCommit::Log().back(), "c3c4");
}

TEST_F(KeyboardPlayTest, TheArrowsFollowTheViewFromBlacksSide) {
  auto& gm = OpenPlayedMatch();
  engine->Tick(1.0 / 60);
  Arrows("URRRUUU");  // d4, in the middle
  for (engine::GameObject* rig : {gm.m_CameraTavern, gm.m_CameraPark}) {
    engine::Vector3 euler = rig->transform().eulerAngles();
    euler.y += 180;
    rig->transform().eulerAngles(euler);
  }
  engine->Tick(1.0 / 60);
  Arrows("UR");
  EXPECT_EQ(At(gm), (std::pair{2, 2}));
}

TEST_F(KeyboardPlayTest, TheKeysGoToTheControlsByTabAndBackToTheBoard) {
  auto& gm = OpenPlayedMatch();
  engine->Tick(1.0 / 60);
  Arrows("U");
  const auto start = At(gm);
  Key("tab");
  engine::GameObject* control = engine->eventSystem().currentSelectedGameObject();
  ASSERT_NE(control, nullptr) << "Tab selects the first control";
  Arrows("D");
  EXPECT_EQ(At(gm), start) << "the arrows move among the controls now";
  // Round the list and back to the board.
  for (int i = 0; i < 20 && engine->eventSystem().currentSelectedGameObject(); ++i) {
    Key("tab");
  }
  ASSERT_EQ(engine->eventSystem().currentSelectedGameObject(), nullptr);
  Arrows("R");
  EXPECT_EQ(At(gm), (std::pair{start.first + 1, start.second}));

  // A finger's tap takes the cursor with it.
  Key("tab");
  TouchSquare(5, 1);
  EXPECT_EQ(At(gm), (std::pair{5, 1}));
  EXPECT_EQ(engine->eventSystem().currentSelectedGameObject(), nullptr);
}

TEST_F(KeyboardPlayTest, TheBoardTakesNoKeysWhileTheLeavePopupIsUpOrOnceTheMatchIsOver) {
  auto& gm = OpenPlayedMatch();
  engine->Tick(1.0 / 60);
  Arrows("U");
  Key("escape");  // the leave popup; STAY is selected
  const auto before = At(gm);
  Arrows("R");
  EXPECT_EQ(At(gm), before);
  EXPECT_FALSE(Cursor(gm).marker()->activeSelf());
  Key("return");  // STAY
  Arrows("R");
  EXPECT_EQ(At(gm), (std::pair{before.first + 1, before.second}));

  ProjectManager::CurrentGameState() = GameState::Over;
  engine->Tick(1.0 / 60);
  EXPECT_FALSE(Cursor(gm).marker()->activeSelf());
  Arrows("R");
  EXPECT_EQ(At(gm), (std::pair{before.first + 1, before.second}));
}

}  // namespace
