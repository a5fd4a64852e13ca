#include "MatchPlayFixture.h"
#include "engine/PrefStore.h"

namespace {

using EndingsTest = MatchPlayFixture;

// The capture of black's last piece leaves its king alone and without a move:
// the draw is the ending, and nothing counts as a win.
TEST_F(EndingsTest, ABareKingWithNoMoveIsADrawOnly) {
  auto& gm = OpenPlayedMatch();
  SetUp(gm, {{WK, 0, 0}, {WQ, 5, 2}, {BK, 7, 7}, {BP, 5, 6}});
  PlayWhite(gm, 5, 2, 5, 6);
  EXPECT_TRUE(gm.RPC_draw);
  EXPECT_FALSE(gm.RPC_checkMate);
  EXPECT_FALSE(gm.m_CheckMateAlert->activeSelf());
  Wait(3);
  EXPECT_TRUE(gm.m_DrawPanel->activeSelf());
  EXPECT_FALSE(gm.m_GameWinnerPanel->activeSelf());
  EXPECT_FALSE(gm.m_GameoverPanel->activeSelf());
  EXPECT_EQ(NewestResult(), "Draw");
  EXPECT_EQ(prefs->GetInt("totalwins"), 0);
}

}  // namespace
