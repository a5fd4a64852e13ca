// Both clocks, run on each phone from the service's stamp.
#include <climits>

#include "OnlineMatchFixture.h"

namespace {

using OnlineClocksTest = OnlineMatchFixture;

// In a room the service does not judge, no service clocks come: the phones
// count from the relayed turn changes alone.
TEST_F(OnlineClocksTest, AfterEachTurnTheMoverKeepsWhatItLeftAndItsClockStops) {
  auto& gm = PairAsJoiner();
  // The other phone's first turn change restarts white's first turn.
  TurnChangeFromBob();
  Step(5);
  EXPECT_EQ(gm.m_TimerValue[1]->text, "09:55");
  // This phone answers white's move with its turn change, relayed to both.
  Receive(MoveArgs({{3, 3, 3, 4}}, 1));
  Step(7);
  auto* net = NetworkController::instance();
  EXPECT_NEAR(net->m_OpponentTime, 595000, 40);
  EXPECT_EQ(gm.m_TimerValue[1]->text, "09:55") << "white's clock stopped with its move";
  EXPECT_EQ(gm.m_TimerValue[0]->text, "09:53");
  PlayMine(gm, 4, 4, 4, 3);
  TurnChangeFromBob();
  Step(1);
  EXPECT_NEAR(net->m_MyPlayerTime, 593000, 40);
  EXPECT_NEAR(net->m_OpponentTime, 595000, 40);
  EXPECT_EQ(gm.m_TimerValue[1]->text, "09:54");
  EXPECT_EQ(gm.m_TimerValue[0]->text, "09:53");
  EXPECT_TRUE(bob->clocks.empty()) << "the service judges no match here";
}

TEST_F(OnlineClocksTest, ATurnAcrossTheStampsWrapIsMeasuredLikeAnyOther) {
  Restart(double{INT32_MAX} - 12000);  // the stamp wraps some 12 s from now
  auto& gm = PairAsJoiner();
  ASSERT_GT(rooms->Stamp(), INT32_MAX - 5000);
  TurnChangeFromBob();
  Step(5);
  EXPECT_LT(rooms->Stamp(), 0) << "the stamp wrapped";
  EXPECT_NEAR(NetworkController::m_TurnTime(), 5000, 40);
  EXPECT_EQ(gm.m_TimerValue[1]->text, "09:55");
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Play);
}

// A phone whose own count reaches zero ends nothing and tells nobody: only
// the service's clock lets a flag fall.
TEST_F(OnlineClocksTest, APhonesOwnCountAtZeroEndsNothing) {
  PairAsJoiner();
  TurnChangeFromBob();
  Receive(MoveArgs({{3, 3, 3, 4}}, 1));
  rooms->Advance(600000);
  engine->Tick(600);  // ten minutes in one frame, on both clocks
  Step(0.1);
  EXPECT_EQ(NetworkController::instance()->m_RemainingTime, 0);
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Play);
  EXPECT_TRUE(bob->Received(Calls::kInstantGameOver).empty());
}

// The service's flag falls, with the same winner on both phones and one
// "Win" for the winner.
TEST_F(OnlineClocksTest, ATimeOutOnTheServicesClockEndsTheMatch) {
  const struct {
    const char* what;
    bool mine;  // this player's time ran out, else the opponent's
    const char* winner;
  } cases[] = {
      {"this player's clock", true, "Bob"},
      {"the opponent's clock", false, "Ann"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    auto& gm = PairAsCreator();
    TurnChangeFromBob();
    if (!c.mine) {
      PlayMine(gm, 3, 3, 3, 4);
      TurnChangeFromBob();
    }
    rooms->Advance(610000);  // ten minutes, and the lag allowance on top
    Pump();
    EXPECT_EQ(PlayerManager::m_WinnerName(), c.winner);
    EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
    EXPECT_EQ(MatchContext::Current().outcome,
              (MatchOutcome{MatchOutcome::Kind::TimeOut, c.mine ? MatchOutcome::Winner::Opponent
                                                                : MatchOutcome::Winner::Local}));
    Step(2.1);
    const bool won = !c.mine;
    EXPECT_EQ(NewestResult(), won ? "Win" : "lose");
    EXPECT_EQ(prefs->GetInt("totalwins"), won ? 1 : 0);
    EXPECT_EQ(Visible(gm.m_GameWinnerPanel), won);
    EXPECT_EQ(Visible(gm.m_GameoverPanel), !won);
  }
}

// Once the service's clocks come, they are what both texts show: the side to
// move counts down from the service's stamp, the other keeps its time.
TEST_F(OnlineClocksTest, ThePhonesShowTheServicesClocks) {
  auto& gm = PairAsCreator();
  TurnChangeFromBob();
  Step(2);
  PlayMine(gm, 3, 3, 3, 4);
  TurnChangeFromBob();
  ASSERT_FALSE(bob->clocks.empty());
  const protocol::Clocks clocks = bob->clocks.back();  // as both phones got them
  ASSERT_EQ(clocks.toMove, 2u);
  Step(3);
  auto* net = NetworkController::instance();
  EXPECT_NEAR(net->m_MyPlayerTime, clocks.whiteMs, 1);
  EXPECT_NEAR(net->m_OpponentTime, clocks.blackMs - 3000, 40);
  EXPECT_EQ(gm.m_TimerValue[1]->text, GamePlayManager::ClockText(net->m_OpponentTime));
  // The mover's own text shows what the service charged it.
  EXPECT_EQ(gm.m_TimerValue[0]->text, GamePlayManager::ClockText(clocks.whiteMs));
}

}  // namespace
