// Both clocks, run on each phone from the service's stamp.
#include <climits>

#include "OnlineMatchFixture.h"

namespace {

using OnlineClocksTest = OnlineMatchFixture;

TEST_F(OnlineClocksTest, AfterEachTurnTheMoverKeepsWhatItLeftAndItsClockStops) {
  auto& gm = PairAsCreator();
  // The other phone's first turn change restarts white's first turn.
  room->OpponentCalls(std::string(Calls::kChangeTurnData), {});
  room->Pump();
  Step(5);
  EXPECT_EQ(gm.m_TimerValue[0]->text, "09:55");
  PlayMine(gm, 3, 3, 3, 4);
  // The receiver's turn change comes back through the service.
  room->OpponentCalls(std::string(Calls::kChangeTurnData), {});
  Step(7);
  auto* net = NetworkController::instance();
  EXPECT_NEAR(net->m_MyPlayerTime, 595000, 40);
  EXPECT_EQ(gm.m_TimerValue[0]->text, "09:55") << "white's clock stopped with its move";
  EXPECT_EQ(gm.m_TimerValue[1]->text, "09:53");
  Receive(MoveArgs({{4, 4, 4, 3}}, 0));
  Step(1);
  EXPECT_NEAR(net->m_OpponentTime, 593000, 40);
  EXPECT_NEAR(net->m_MyPlayerTime, 595000, 40);
  EXPECT_EQ(gm.m_TimerValue[0]->text, "09:54");
  EXPECT_EQ(gm.m_TimerValue[1]->text, "09:53");
}

TEST_F(OnlineClocksTest, ATurnAcrossTheStampsWrapIsMeasuredLikeAnyOther) {
  auto& gm = PairAsCreator();
  room->stamp = INT32_MAX - 2000;
  room->OpponentCalls(std::string(Calls::kChangeTurnData), {});  // restarts white's first turn
  Step(5);
  EXPECT_LT(room->stamp, 0) << "the stamp wrapped";
  EXPECT_NEAR(NetworkController::m_TurnTime(), 5000, 40);
  EXPECT_EQ(gm.m_TimerValue[0]->text, "09:55");
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Play);
}

// Each phone finds a time-out itself and tells the other; whichever phone is
// first, both name the same winner and the winner's history says "Win" once.
TEST_F(OnlineClocksTest, ATimeOutEndsTheMatchAlikeOnBothPhones) {
  const struct {
    const char* what;
    bool whiteMovesFirst;  // then black's clock runs out, else white's
    bool otherPhoneFirst;  // the other phone's announcement comes before this one's clock
    const char* winner;
  } cases[] = {
      {"this player's clock", false, false, "Bob"},
      {"the opponent's clock", true, false, "Ann"},
      {"the opponent's clock, found there first", true, true, "Ann"},
      {"this player's clock, found there first", false, true, "Bob"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    auto& gm = PairAsCreator();
    if (c.whiteMovesFirst) {
      PlayMine(gm, 3, 3, 3, 4);
      room->OpponentCalls(std::string(Calls::kChangeTurnData), {});
      Step(0.1);
    }
    room->sent.clear();
    if (c.otherPhoneFirst) {
      room->OpponentCalls(std::string(Calls::kInstantGameOver),
                          {c.winner, std::string(c.winner) == "Ann" ? 2 : 4});
      room->Pump();
    }
    room->Advance(600000);
    Step(0.1);
    EXPECT_EQ(PlayerManager::m_WinnerName(), c.winner);
    EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
    const auto told = room->Sent(std::string(Calls::kInstantGameOver));
    if (c.otherPhoneFirst) {
      EXPECT_TRUE(told.empty()) << "the match was over before this clock ran out";
    } else {
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(told[0].args[0], protocol::Value(c.winner));
      // The other phone's own announcement finds the match over.
      room->OpponentCalls(std::string(Calls::kInstantGameOver),
                          {c.winner, std::string(c.winner) == "Ann" ? 2 : 4});
      room->Pump();
    }
    Step(2.1);
    const bool won = std::string(c.winner) == "Ann";
    EXPECT_EQ(NewestResult(), won ? "Win" : "lose");
    EXPECT_EQ(prefs->GetInt("totalwins"), won ? 1 : 0);
    EXPECT_EQ(Visible(gm.m_GameWinnerPanel), won);
    EXPECT_EQ(Visible(gm.m_GameoverPanel), !won);
  }
}

}  // namespace
