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

// A flag falls only by the service's clock: a phone whose own count reaches
// zero ends nothing and tells nobody; the service's verdict ends the match,
// with the same winner on both phones and one "Win" for the winner.
TEST_F(OnlineClocksTest, ATimeOutEndsTheMatchOnlyByTheServicesVerdict) {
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
    if (!c.mine) {
      PlayMine(gm, 3, 3, 3, 4);
      room->OpponentCalls(std::string(Calls::kChangeTurnData), {});
      Step(0.1);
    }
    room->sent.clear();
    room->Advance(600000);
    Step(0.1);
    EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Play);
    EXPECT_TRUE(room->Sent(std::string(Calls::kInstantGameOver)).empty());
    room->ServiceEnds(c.mine ? room->opponent.actor : room->LocalActor(),
                      protocol::Verdict::TimeOut);
    room->Pump();
    EXPECT_EQ(PlayerManager::m_WinnerName(), c.winner);
    EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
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
  PlayMine(gm, 3, 3, 3, 4);
  room->ServiceClocks({2, 512000, 421000, room->stamp});
  room->OpponentCalls(std::string(Calls::kChangeTurnData), {});
  room->Pump();
  Step(3);
  auto* net = NetworkController::instance();
  EXPECT_NEAR(net->m_OpponentTime, 418000, 40);
  EXPECT_NEAR(net->m_MyPlayerTime, 512000, 1);
  EXPECT_EQ(gm.m_TimerValue[1]->text, "06:58");
}

}  // namespace
