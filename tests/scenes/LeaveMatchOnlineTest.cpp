// Leaving an online match: the line to the room goes, which is how the other
// phone learns it has won, and this phone's history keeps the loss.
#include "OnlineMatchFixture.h"

namespace {

using LeaveMatchOnlineTest = OnlineMatchFixture;

TEST_F(LeaveMatchOnlineTest, LeavingDisconnectsAndNewsOnTheWayOutCannotTurnItIntoAWin) {
  auto& gm = PairAsCreator();
  PlayMine(gm, 3, 3, 3, 4);
  Step(0.5);
  Press("LeaveButton");
  ASSERT_TRUE(Shown("LeavePopup"));
  Step(1);
  EXPECT_TRUE(client->InRoom()) << "the question alone changes nothing";
  EXPECT_TRUE(Shown("LeavePopup"));

  // The other player walks out at the same moment: the news is on its way
  // as the press lands.
  rooms->Hold();
  bob->client.LeaveRoom();
  Press("LeaveConfirm");
  EXPECT_EQ(rooms->ConnOf("Ann"), 0u) << "the line to the room is gone";
  rooms->Release();
  Pump();
  Step(1);
  EXPECT_EQ(engine->activeSceneName(), kMainScene);
  EXPECT_EQ(NewestResult(), "lose");
  EXPECT_EQ(prefs->GetInt("totalwins", 0), 0);
  EXPECT_EQ(MatchContext::Current().outcome,
            (MatchOutcome{MatchOutcome::Kind::Left, MatchOutcome::Winner::Opponent}));
}

}  // namespace
