// Online play from the menu: matchmaking, pairing, the way into the match,
// the room's life during it, and turning away.
#include "OnlineMatchFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using OnlineRoomTest = OnlineMatchFixture;

TEST_F(OnlineRoomTest, AFirstOnlinePlayConnectsFindsNoRoomAndWaitsInOneItMade) {
  Boot();
  PressAndPump("PlayOnlineButton");
  Step(0.2);
  EXPECT_EQ(room->connects, 1);
  EXPECT_EQ(room->nick, "Ann");
  ASSERT_EQ(room->properties.size(), 1u);
  EXPECT_EQ(room->properties[0].key, "AX");
  EXPECT_EQ(room->properties[0].value, protocol::Value(2));
  EXPECT_TRUE(log.Contains("Connected to the internet."));
  EXPECT_TRUE(log.Contains("Join room failed."));
  EXPECT_EQ(room->creates, 1);
  EXPECT_EQ(room->maxPlayers(), 2);
  EXPECT_EQ(room->RoomName().rfind("Room", 0), 0u) << room->RoomName();
  EXPECT_TRUE(log.Contains("Room " + room->RoomName() + " is created."));
  EXPECT_TRUE(Shown("GameWaitingPanel"));
  Step(10);
  EXPECT_EQ(TextOf("WaitingTimer"), "01:50");
  EXPECT_EQ(engine->activeSceneName(), kMainScene);
}

TEST_F(OnlineRoomTest, TheCreatorPlaysWhiteAgainstTheJoinerItShowsAndRecords) {
  Boot();
  PressAndPump("PlayOnlineButton");
  Step(0.2);
  room->OpponentEnters();
  Step(0.1);
  EXPECT_TRUE(room->closed) << "the room takes nobody else";
  EXPECT_EQ(TurnManager::myTurnIndex(), 1);
  EXPECT_EQ(PlayerManager::m_OppositePlayerName(), "Bob");
  EXPECT_EQ(PlayerManager::m_OpponentPlayerAvatarIndex(), 4);
  EXPECT_EQ(TextOf("WaitingOpponentName"), "Bob");
  EXPECT_EQ(NewestResult(), "lose");
  EXPECT_EQ(prefs->GetInt("showstate"), 1);
  const std::string timer = TextOf("WaitingTimer");
  Step(1.8);
  EXPECT_EQ(TextOf("WaitingTimer"), timer) << "the countdown stopped";
  EXPECT_FALSE(Shown("BattleSplashPanel"));
  Step(0.2);
  EXPECT_TRUE(Shown("BattleSplashPanel"));
  Step(1.1);
  auto& gm = Match();
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Play);
  EXPECT_EQ(gm.m_PlayerNamesText[1]->text, "Bob");
  // Each phone publishes the first turn; its relay starts white's clock.
  EXPECT_EQ(room->Sent(std::string(Calls::kChangeTurnData)).size(), 1u);
  EXPECT_TRUE(TurnManager::timerStarted());
  EXPECT_EQ(gm.Txt_ActiveTimer, gm.m_TimerValue[0]);
}

TEST_F(OnlineRoomTest, TheJoinerPlaysBlackAgainstTheRoomsMaster) {
  auto& gm = PairAsJoiner();
  EXPECT_EQ(room->creates, 0);
  EXPECT_FALSE(room->closed) << "only the master closes the room";
  EXPECT_EQ(TurnManager::myTurnIndex(), 2);
  EXPECT_EQ(PlayerManager::m_OppositePlayerName(), "Bob");
  EXPECT_EQ(gm.Txt_ActiveTimer, gm.m_TimerValue[1]) << "white's clock runs, the opponent's";
}

// A leave or a drop that comes before the match scene stands is kept until
// it does, and then ends the match as it would have.
TEST_F(OnlineRoomTest, ALeaveOrADropDuringTheWayIntoTheMatchStillEndsIt) {
  for (const bool leaves : {true, false}) {
    SCOPED_TRACE(leaves ? "the opponent leaves" : "the connection drops");
    Restart();
    Boot();
    PressAndPump("PlayOnlineButton");
    Step(0.2);
    room->OpponentEnters();
    Step(1);
    if (leaves) {
      room->OpponentLeaves();
    } else {
      room->ConnectionDrops();
    }
    Step(2.3);
    auto& gm = Match();
    if (leaves) {
      EXPECT_EQ(PlayerManager::m_WinnerName(), "Ann");
      EXPECT_EQ(NewestResult(), "Win");
      Step(2.1);
      EXPECT_TRUE(Visible(gm.m_GameWinnerPanel));
    } else {
      EXPECT_TRUE(Visible(gm.GameExitPopup));
      EXPECT_EQ(NewestResult(), "lose");
    }
    EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
  }
}

// The other phone may be in its match first: its turn change and first move
// wait for this phone's match scene, and are played there in order.
TEST_F(OnlineRoomTest, CallsThatComeDuringTheWayIntoTheMatchArePlayedOnceItStands) {
  Boot();
  room->openRoomWaiting = true;
  room->opponent = {1, "Bob", {{"AX", protocol::Value(4)}}};
  PressAndPump("PlayOnlineButton");
  Step(1);
  room->OpponentCalls(std::string(Calls::kChangeTurnData), {});
  room->OpponentCalls(std::string(Calls::kMoveOpponentpiece), MoveArgs({{3, 3, 3, 4}}, 1));
  Step(0.5);
  EXPECT_EQ(engine->activeSceneName(), kMainScene);
  EXPECT_TRUE(NetworkController::instance()->holding());
  Step(2);
  auto& gm = Match();
  ASSERT_NE(gm.board.m_Piece[3][4], nullptr);
  EXPECT_EQ(gm.board.m_Piece[3][4]->m_CharacterType, CharacterType::Pawn);
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
  EXPECT_FALSE(Visible(gm.GameExitPopup));
  EXPECT_EQ(gm.Txt_ActiveTimer, gm.m_TimerValue[0]) << "black's turn runs on black's clock";
}

TEST_F(OnlineRoomTest, TheOpponentLeavingMidMatchMakesTheStayerTheWinner) {
  auto& gm = PairAsCreator();
  PlayMine(gm, 3, 3, 3, 4);
  room->OpponentLeaves();
  room->Pump();
  EXPECT_TRUE(log.Contains("if other player left room Game over"));
  EXPECT_EQ(NewestResult(), "Win");
  Step(2.1);
  EXPECT_TRUE(Visible(gm.m_GameWinnerPanel));
  EXPECT_EQ(prefs->GetInt("totalwins"), 1);
  // Once over, a later leave or drop changes nothing.
  room->OpponentLeaves();
  room->ConnectionDrops();
  room->Pump();
  EXPECT_EQ(prefs->GetInt("totalwins"), 1);
  EXPECT_FALSE(Visible(gm.GameExitPopup));
}

TEST_F(OnlineRoomTest, ALostConnectionMidMatchShowsTheExitPopupWithoutAResult) {
  auto& gm = PairAsCreator();
  room->ConnectionDrops();
  room->Pump();
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
  EXPECT_TRUE(Visible(gm.GameExitPopup));
  Step(3);
  EXPECT_FALSE(Visible(gm.m_GameWinnerPanel));
  EXPECT_FALSE(Visible(gm.m_GameoverPanel));
  EXPECT_EQ(NewestResult(), "lose");
  Press("GameExitHome");
  Step(0.5);
  EXPECT_EQ(engine->activeSceneName(), kMainScene);
}

// Turning away ends the search for good: what the room still reports
// afterwards must not pair this phone in the middle of something else.
TEST_F(OnlineRoomTest, TheWaitingRoomsExitAndTheCountdownsEndStopTheSearch) {
  for (const bool exits : {true, false}) {
    SCOPED_TRACE(exits ? "the exit button" : "the countdown runs out");
    Restart();
    Boot();
    PressAndPump("PlayOnlineButton");
    Step(0.2);
    ASSERT_TRUE(room->InRoom());
    if (exits) {
      Press("WaitingExit");
    } else {
      Step(120.5);
      EXPECT_EQ(TextOf("UniPopupText"), "Try again, Play after sometime.");
    }
    room->Pump();
    EXPECT_EQ(room->disconnects, 1);
    EXPECT_FALSE(room->IsConnected());
    room->OpponentEnters();
    Step(4);
    EXPECT_EQ(engine->activeSceneName(), kMainScene);
    EXPECT_FALSE(prefs->HasKey("STAT")) << "no match was entered";
  }
}

TEST_F(OnlineRoomTest, AnExitWhileTheConnectionIsStillOpeningGivesItUp) {
  Boot();
  Press("PlayOnlineButton");  // the connection is asked for; its answer waits
  Press("WaitingExit");
  EXPECT_EQ(room->disconnects, 1);
  room->Pump();
  Step(1);
  EXPECT_EQ(room->joins, 0) << "no search after the exit";
  EXPECT_EQ(room->creates, 0);
}

TEST_F(OnlineRoomTest, APlayerWhoseNameOrAvatarNoPhoneSendsIsNotPaired) {
  const struct {
    const char* what;
    RoomMember player;
  } cases[] = {
      {"a name with a line break", {2, "Bob\nThe Admin", {{"AX", protocol::Value(4)}}}},
      {"a name that is not UTF-8", {2, "Bo\xff", {{"AX", protocol::Value(4)}}}},
      {"an empty name", {2, "", {{"AX", protocol::Value(4)}}}},
      {"an avatar past the six", {2, "Bob", {{"AX", protocol::Value(6)}}}},
      {"an avatar as text", {2, "Bob", {{"AX", protocol::Value("4")}}}},
      {"no avatar", {2, "Bob", {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    Boot();
    const std::string before = PlayerManager::m_OppositePlayerName();
    PressAndPump("PlayOnlineButton");
    Step(0.2);
    room->opponent = c.player;
    room->OpponentEnters();
    Step(4);
    EXPECT_EQ(engine->activeSceneName(), kMainScene);
    EXPECT_FALSE(prefs->HasKey("STAT"));
    EXPECT_EQ(TextOf("UniPopupText"), "Try again, Play after sometime.");
    EXPECT_GE(room->disconnects, 1);
    EXPECT_EQ(PlayerManager::m_OppositePlayerName(), before) << "nothing of it was taken";
  }
}

// Play at once after the exit, while the old connection is still closing.
TEST_F(OnlineRoomTest, ALaterPlayConnectsAgainAfterTheExit) {
  Boot();
  PressAndPump("PlayOnlineButton");
  Step(0.2);
  Press("WaitingExit");
  Press("PlayOnlineButton");
  EXPECT_EQ(room->connects, 1) << "not while the last connection closes";
  room->Pump();
  Step(0.2);
  EXPECT_EQ(room->connects, 2);
  EXPECT_EQ(room->creates, 2);
  room->OpponentEnters();
  Step(3.3);
  EXPECT_EQ(engine->activeSceneName(), kGameScene);
}

}  // namespace
