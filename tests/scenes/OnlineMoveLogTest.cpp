// Online, both the moves made here and those replayed from the other phone
// enter the move log, and the log replays to the board on screen.
#include <string>
#include <vector>

#include "MoveLogCheck.h"
#include "OnlineMatchFixture.h"

namespace {

using OnlineMoveLogTest = OnlineMatchFixture;
using Log = std::vector<std::string>;

TEST_F(OnlineMoveLogTest, MineAndTheReplayedMovesReplayToTheBoard) {
  auto& gm = PairAsJoiner();
  ASSERT_EQ(TurnManager::myTurnIndex(), 2);
  SetUpBoard(gm,
             {{WK, 0, 0}, {WR, 3, 0}, {WP, 5, 6}, {BK, 7, 7}, {BR, 7, 4}, {BN, 3, 2}, {BP, 2, 1}});
  const rules::Position start = PositionNow(gm);

  Receive(MoveArgs({{3, 0, 3, 2}}, 1));  // white captures
  PlayMine(gm, 7, 7, 7, 5);              // black castles
  Receive(MoveArgs({{5, 6, 5, 7}}, 1, WN, false, false, true,
                   engine::AngleAxis(90, {0, 1, 0})));  // white promotes
  PlayMine(gm, 2, 1, 2, 0);                             // a promotion, chosen next
  gm.M_PawnEndPosition(BN);
  Pump();

  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Play);
  EXPECT_EQ(MoveCommit::Log(), (Log{"d1d3", "h8h6", "f7f8n", "c2c1n"}));
  ExpectTheLogReplaysToTheBoard(gm, start);
}

}  // namespace
