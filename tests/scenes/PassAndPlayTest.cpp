// The home screen's other ways to play: two players passing the device, and a
// searching level named in the waiting room.
#include <gtest/gtest.h>

#include <cmath>

#include "MenuSceneFixture.h"
#include "engine/PrefStore.h"
#include "engine/Transform.h"
#include "engine/ui/Text.h"
#include "match/GamePlayManager.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "match/computer/ComputerLevel.h"
#include "rules/ChessPiece.h"

namespace {

// Returns a marker rather than following a null pointer, so a failed comparison tells an object
// that was not found from one that carries no text.
std::string TextOf(engine::Engine& e, const std::string& name) {
  engine::GameObject* o = e.Find(name);
  if (!o) {
    return "<hidden>";
  }
  auto* t = o->GetComponent<engine::Text>();
  return t ? t->text : "<no text>";
}

// A returning player.
void StoreProfile(engine::PrefStore& prefs, const std::string& profile, int avatar) {
  prefs.SetString("PLAYERDATA", profile);
  prefs.SetInt("MyCurrentPlayerIndex", avatar);
  prefs.SetString("logintime", "-8584035868854775808");
  prefs.SetInt("totalcoins", 1200);
}

// The way in is split in two so that a test can read the waiting room between StartFrom and
// IntoTheMatch, which relies on StartFrom having run first.
class PassAndPlayTest : public MenuSceneFixture {
 protected:
  // From the home screen through the waiting room into the match.
  void StartFrom(const std::string& button) {
    StoreProfile(*prefs, "Ann:2", 2);
    OpenMenu();
    Press("DailyBonusCollect");
    Press(button);
    Run(2.1);
  }
  void IntoTheMatch() {
    Run(4.1);
    ASSERT_EQ(engine->activeSceneName(), kGameScene);
    Run(0.1);
    ASSERT_NE(GamePlayManager::instance(), nullptr);
  }
};

TEST_F(PassAndPlayTest, BothSidesMoveByTouchTheViewTurnsAndTheHistorySaysFriend) {
  StartFrom("PassAndPlayButton");
  EXPECT_EQ(TextOf(*engine, "WaitingOpponentName"), "Friend");
  IntoTheMatch();
  // The record already stands as "lose" before any move is made.
  EXPECT_EQ(prefs->GetString("STAT"),
            R"({"_Match":[{"id":1,"opponent":"Friend","result":"lose"}]})");
  GamePlayManager& gm = *GamePlayManager::instance();
  EXPECT_EQ(gm.m_PlayerNamesText[1]->text, "Friend");
  // Taken before the first move, as the reference for both later checks of the view.
  const float whiteYaw = gm.m_CameraTavern->transform().eulerAngles().y;

  // The first touch selects the pawn, the second names its target two squares on.
  TouchSquare(3, 3);
  TouchSquare(3, 5);
  ASSERT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
  Run(5);  // no computer answers
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
  // Adding 360 keeps the dividend from going negative: from 350 to 170 the difference is -180,
  // which becomes 180, and from 10 to 190 it is 540, which fmod also brings to 180.
  EXPECT_NEAR(std::fmod(gm.m_CameraTavern->transform().eulerAngles().y - whiteYaw + 360, 360), 180,
              0.5);

  // Black's own touches, through the turned view.
  TouchSquare(4, 4);
  // Black advances towards lower y, here from 4 to 2.
  TouchSquare(4, 2);
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
  ASSERT_NE(gm.board.m_Piece[4][2], nullptr);
  EXPECT_EQ(gm.board.m_Piece[4][2]->m_PieceType, PieceType::Black);
  Run(1);
  EXPECT_NEAR(std::fmod(gm.m_CameraTavern->transform().eulerAngles().y - whiteYaw + 360, 360), 0,
              0.5);
}

TEST_F(PassAndPlayTest, PlayAfterPassAndPlayMeetsTheChosenComputerAgain) {
  // The flag is static and outlives a match, so the Play button has to clear it.
  ProjectManager::PassAndPlay() = true;  // as the last match left it
  prefs->SetString(kOpponentPrefKey, "7");
  StartFrom("PlayButton");
  EXPECT_FALSE(ProjectManager::PassAndPlay());
  EXPECT_EQ(TextOf(*engine, "WaitingOpponentName"), "AI \u00B7 Level 7");
  IntoTheMatch();
  // The history names the opponent without its level, unlike the waiting room and the match panel.
  EXPECT_EQ(prefs->GetString("STAT"), R"({"_Match":[{"id":1,"opponent":"AI","result":"lose"}]})");
  EXPECT_EQ(GamePlayManager::instance()->m_PlayerNamesText[1]->text, "AI \u00B7 Level 7");
  EXPECT_TRUE(GamePlayManager::instance()->computerPlaysBlack);
}

}  // namespace
