// Online play from the menu: matchmaking, pairing, the way into the match,
// the room's life during it, and turning away.
#include "OnlineMatchFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "protocol/Validation.h"

namespace {

using OnlineRoomTest = OnlineMatchFixture;

TEST_F(OnlineRoomTest, AFirstOnlinePlayConnectsFindsNoRoomAndWaitsInOneItMade) {
  Boot();
  EXPECT_EQ(rooms->service().ConnectionCount(), 0u) << "no connection before the press";
  PressAndPump("PlayOnlineButton");
  Step(0.2);
  EXPECT_EQ(rooms->service().ConnectionCount(), 1u);
  EXPECT_EQ(client->nickName(), "Ann");
  ASSERT_EQ(client->customProperties().size(), 1u);
  EXPECT_EQ(client->customProperties()[0].key, "AX");
  EXPECT_EQ(client->customProperties()[0].value, protocol::Value(2));
  // It found no room, so it made one for two, and waits in it as its master.
  ASSERT_NE(Room(), nullptr);
  EXPECT_EQ(rooms->service().RoomCount(), 1u);
  EXPECT_EQ(Room()->Capacity(), 2u);
  EXPECT_TRUE(Room()->Listed());
  EXPECT_EQ(Room()->Name().rfind("Room", 0), 0u) << Room()->Name();
  EXPECT_TRUE(client->IsMasterClient());
  EXPECT_TRUE(Shown("GameWaitingPanel"));
  Step(10);
  EXPECT_EQ(TextOf("WaitingTimer"), "01:50");
  EXPECT_EQ(engine->activeSceneName(), kMainScene);
}

TEST_F(OnlineRoomTest, TheCreatorPlaysWhiteAgainstTheJoinerItShowsAndRecords) {
  Boot();
  PressAndPump("PlayOnlineButton");
  Step(0.2);
  BobJoins();
  Step(0.1);
  ASSERT_NE(Room(), nullptr);
  EXPECT_FALSE(Room()->Open()) << "the room takes nobody else";
  EXPECT_FALSE(Room()->Visible());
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
  const auto published = bob->Received(Calls::kChangeTurnData);
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0].sender, client->LocalActor());
  EXPECT_TRUE(TurnManager::timerStarted());
  EXPECT_EQ(gm.Txt_ActiveTimer, gm.m_TimerValue[0]);
}

TEST_F(OnlineRoomTest, TheJoinerPlaysBlackAgainstTheRoomsMaster) {
  auto& gm = PairAsJoiner(/*judged=*/true);
  EXPECT_EQ(rooms->service().RoomCount(), 1u) << "it joined the other phone's room";
  ASSERT_NE(Room(), nullptr);
  EXPECT_EQ(Room()->Members().size(), 2u);
  EXPECT_TRUE(Room()->Open()) << "only the master closes the room";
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
    BobJoins();
    Step(1);
    if (leaves) {
      bob->client.LeaveRoom();
    } else {
      LoseConnection();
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
  bob->Connect();
  bob->client.CreateRoom("Room of Bob", {.maxPlayers = 2});
  bob->Pump();
  PressAndPump("PlayOnlineButton");
  Step(1);
  TurnChangeFromBob();
  Receive(MoveArgs({{3, 3, 3, 4}}, 1));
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
  bob->client.LeaveRoom();
  Pump();
  EXPECT_EQ(MatchContext::Current().outcome,
            (MatchOutcome{MatchOutcome::Kind::OpponentLeft, MatchOutcome::Winner::Local}));
  EXPECT_EQ(NewestResult(), "Win");
  // Once over, a later drop changes nothing.
  rooms->Drop("Ann");
  Pump();
  Step(2.1);
  EXPECT_TRUE(Visible(gm.m_GameWinnerPanel));
  EXPECT_EQ(prefs->GetInt("totalwins"), 1);
  EXPECT_FALSE(Visible(gm.GameExitPopup));
}

TEST_F(OnlineRoomTest, ALostConnectionMidMatchShowsTheExitPopupWithoutAResult) {
  auto& gm = PairAsCreator();
  LoseConnection();
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
  EXPECT_EQ(MatchContext::Current().outcome,
            (MatchOutcome{MatchOutcome::Kind::ConnectionLost, MatchOutcome::Winner::Nobody}));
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
    ASSERT_TRUE(client->InRoom());
    if (exits) {
      Press("WaitingExit");
    } else {
      Step(120.5);
      EXPECT_EQ(TextOf("UniPopupText"), "Try again, Play after sometime.");
    }
    Pump();
    EXPECT_EQ(client->state(), engine::ConnectionState::Disconnected);
    EXPECT_EQ(rooms->service().ConnectionCount(), 0u);
    EXPECT_EQ(rooms->service().RoomCount(), 0u) << "its room went with it";
    BobJoins();
    Step(4);
    EXPECT_EQ(engine->activeSceneName(), kMainScene);
    EXPECT_FALSE(prefs->HasKey("STAT")) << "no match was entered";
  }
}

TEST_F(OnlineRoomTest, AnExitWhileTheConnectionIsStillOpeningGivesItUp) {
  Boot();
  rooms->Hold();              // a slow network
  Press("PlayOnlineButton");  // the connection is asked for; its answer waits
  EXPECT_EQ(client->state(), engine::ConnectionState::Connecting);
  Press("WaitingExit");
  EXPECT_EQ(rooms->ConnOf("Ann"), 0u) << "the attempt is given up";
  rooms->Release();
  Pump();
  Step(1);
  EXPECT_EQ(client->state(), engine::ConnectionState::Disconnected);
  EXPECT_EQ(rooms->service().ConnectionCount(), 0u) << "no search after the exit";
  EXPECT_EQ(rooms->service().RoomCount(), 0u);
}

TEST_F(OnlineRoomTest, APlayerWhoseNameOrAvatarNoPhoneSendsIsNotPaired) {
  const struct {
    const char* what;
    protocol::PlayerInfo player;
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
    // The service takes an avatar past the six or none; the names and the
    // avatar as text it refuses, so they come as from a service that did not.
    bob = std::make_unique<OtherPhone>(*rooms, "Bob", c.player.properties);
    if (protocol::Validation::Check(protocol::SetPlayer{c.player.nick, c.player.properties})) {
      rooms->Inject("Ann", protocol::PlayerEntered{c.player});
    } else {
      BobJoins();
    }
    Step(4);
    EXPECT_EQ(engine->activeSceneName(), kMainScene);
    EXPECT_FALSE(prefs->HasKey("STAT"));
    EXPECT_EQ(TextOf("UniPopupText"), "Try again, Play after sometime.");
    EXPECT_EQ(client->state(), engine::ConnectionState::Disconnected);
    EXPECT_EQ(PlayerManager::m_OppositePlayerName(), before) << "nothing of it was taken";
  }
}

// Play at once after the exit, while the old connection is still closing.
TEST_F(OnlineRoomTest, ALaterPlayConnectsAgainAfterTheExit) {
  Boot();
  PressAndPump("PlayOnlineButton");
  Step(0.2);
  const std::string firstRoom = Room()->Name();
  Press("WaitingExit");
  Press("PlayOnlineButton");
  Pump();
  Step(0.2);
  ASSERT_NE(Room(), nullptr) << "connected again, in a room of its own";
  EXPECT_NE(Room()->Name(), firstRoom);
  EXPECT_EQ(rooms->service().RoomCount(), 1u);
  BobJoins();
  Step(3.3);
  EXPECT_EQ(engine->activeSceneName(), kGameScene);
}

}  // namespace
