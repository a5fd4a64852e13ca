// A match whose connection drops goes on: the game takes its seat back by
// itself, the other phone counts the absent player's seat down, and a game
// killed mid-match offers its match on the next start.
#include <sys/stat.h>

#include "OnlineMatchFixture.h"
#include "engine/PrefStore.h"
#include "frontend/MoveLogStore.h"
#include "match/MoveCommit.h"
#include "online/SeatTicket.h"
#include "scenes/Scenes.h"
#include "support/MoveCallArgs.h"

namespace {

class OnlineRejoinTest : public OnlineMatchFixture {
 protected:
  // Ann (this phone) plays white against Bob.
  GamePlayManager& Start() {
    GamePlayManager& gm = PairAsCreator();
    TurnChangeFromBob();
    return gm;
  }
  // Ply `n` of a line of legal moves: this phone's through its board, the
  // other phone's through its own client.
  void Mine(GamePlayManager& gm) {
    const rules::Move m = line.At(ply++);
    PlayMine(gm, m.from % 8, m.from / 8, m.to % 8, m.to / 8);
    position.Apply(m);
  }
  void Bobs() {
    bob->client.Call(std::string(Calls::kMoveOpponentpiece), MoveCallArgs(position, line.At(ply++)),
                     engine::CallTarget::Others);
    Pump();
  }
  std::filesystem::path Ticket() const {
    return prefs->File().parent_path() / SeatTicket::kFileName;
  }
  // The game vanishes as a kill leaves it, then starts again on the same store.
  void KillAndStartAgain() {
    rooms->Drop("Ann");  // the kernel closes the socket: no close frame
    client->Detach();
    feed.reset();
    engine.reset();
    client.reset();
    FreshContext();
    engine = std::make_unique<engine::Engine>();
    engine->SetPrefs(prefs.get());
    engine->SetScreenSize({1280, 720});
    feed = std::make_unique<engine::InputFeed>(*engine);
    RegisterScenes(*engine);
    SetDay(0);
    client = std::make_unique<engine::RoomClient>(rooms->NewTransport("Ann"));
    client->Attach(*engine);
  }

  KnightShuffle line{rules::Position::Initial()};
  rules::Position position = rules::Position::Initial();
  std::size_t ply = 0;
};

// The player does nothing: the game reconnects, sends the move made meanwhile,
// and plays at once the opponent's move it missed during a second drop.
TEST_F(OnlineRejoinTest, ADroppedConnectionIsTakenBackByItselfAndTheMatchGoesOn) {
  GamePlayManager& gm = Start();
  Mine(gm);
  Bobs();
  rooms->Drop("Ann");
  Pump();
  EXPECT_EQ(TextOf("ConnectionNoteLabel"), NetworkController::ReconnectingText());
  Mine(gm);  // made while away: it waits for the seat
  Step(0.6);
  EXPECT_EQ(TextOf("ConnectionNote"), "<hidden>");
  EXPECT_EQ(bob->Received(Calls::kMoveOpponentpiece).size(), 2u);

  rooms->Drop("Ann");
  Pump();
  Bobs();  // while this phone is away
  Step(0.6);
  ASSERT_EQ(MoveCommit::Log().size(), 4u);
  const rules::Move missed = line.At(3);
  const ChessPiece* piece = gm.board.m_Piece[missed.to % 8][missed.to / 8];
  ASSERT_NE(piece, nullptr);
  EXPECT_EQ(piece->m_PieceType, PieceType::Black);
  EXPECT_TRUE(engine::Approximately(PieceHost::Of(piece)->gameObject().transform().position(),
                                    GamePlayManager::GetTileCenter(missed.to % 8, missed.to / 8)))
      << "played at once, not glided";
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
  Mine(gm);
  EXPECT_EQ(bob->Received(Calls::kMoveOpponentpiece).size(), 3u);
  EXPECT_EQ(Sent(Calls::kMoveOpponentpiece).size(), 3u) << "each move of ours sent once";
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Play);
}

TEST_F(OnlineRejoinTest, TheOpponentsSeatCountsDownWhileItIsAwayAndTheNoteGoesWhenItIsBack) {
  Start();
  rooms->Unreachable("Bob", true);
  rooms->Drop("Bob");
  Pump();
  EXPECT_EQ(TextOf("ConnectionNoteLabel"), NetworkController::OpponentAwayText(60));
  Step(5);
  EXPECT_EQ(TextOf("ConnectionNoteLabel"), NetworkController::OpponentAwayText(55));
  EXPECT_EQ(NetworkController::OpponentAwayText(55), "Opponent disconnected · 55 s");
  rooms->Unreachable("Bob", false);
  Step(3);  // Bob's next try comes 7.5 s after the drop
  EXPECT_EQ(TextOf("ConnectionNote"), "<hidden>");
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Play);
}

// A seat not taken back within its minute: the service's verdict ends the
// match for both, the absent player's phone with the lost-connection popup.
TEST_F(OnlineRejoinTest, ASeatNotTakenBackInTimeEndsTheMatch) {
  const struct {
    const char* away;
    const char* shown;
    const char* result;
  } cases[] = {
      {"Bob", "GameWinnerPanel", "Win"},
      {"Ann", "GameExitPopup", "lose"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.away);
    Restart();
    Start();
    rooms->Unreachable(c.away, true);
    rooms->Drop(c.away);
    Step(59);
    EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Play);
    Step(3);
    EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
    Step(2.5);
    EXPECT_TRUE(Shown(c.shown));
    EXPECT_EQ(NewestResult(), c.result);
    EXPECT_EQ(TextOf("ConnectionNote"), "<hidden>");
  }
}

TEST_F(OnlineRejoinTest, AGameKilledMidMatchOffersItOnTheNextStartAndTakesItBack) {
  GamePlayManager& first = Start();
  Mine(first);
  Bobs();
  struct stat st {};
  ASSERT_EQ(stat(Ticket().c_str(), &st), 0) << "the seat is kept in the data directory";
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  KillAndStartAgain();
  Boot();
  ASSERT_TRUE(Shown("RejoinPopup"));
  EXPECT_EQ(TextOf("RejoinNote"), "Against Bob. Your seat is kept 60 s more.");
  Press("RejoinConfirm");
  Step(0.5);
  GamePlayManager& gm = Match();
  EXPECT_EQ(MoveCommit::Log().size(), 2u);
  EXPECT_EQ(TurnManager::myTurnIndex(), 1);
  EXPECT_EQ(TextOf("OpponentName"), "Bob");
  Mine(gm);
  EXPECT_EQ(bob->Received(Calls::kMoveOpponentpiece).size(), 2u);
  // The match goes on in its own history record, with all its moves.
  const auto stat = GameStat::FromJson(prefs->GetString("STAT"));
  ASSERT_TRUE(stat);
  ASSERT_EQ(stat->_Match.size(), 1u);
  const auto moves = move_log_store::Read(*prefs);
  ASSERT_TRUE(moves && moves->Find(1));
  EXPECT_EQ(moves->Find(1)->moves, MoveCommit::Log());
  // The seat goes with the match.
  bob->client.LeaveRoom();
  Step(0.2);
  EXPECT_EQ(NewestResult(), "Win");
  EXPECT_FALSE(std::filesystem::exists(Ticket()));
}

// Declined, or no longer kept: nothing is offered again and nothing loads.
TEST_F(OnlineRejoinTest, ADeclinedOrStaleSeatIsForgotten) {
  for (const bool stale : {false, true}) {
    SCOPED_TRACE(stale ? "stale" : "declined");
    Restart();
    Start();
    KillAndStartAgain();
    if (stale) {
      SetDay(1);
    }
    Boot();
    if (!stale) {
      ASSERT_TRUE(Shown("RejoinPopup"));
      Press("RejoinDecline");
    }
    EXPECT_FALSE(Shown("RejoinPopup"));
    EXPECT_FALSE(std::filesystem::exists(Ticket()));
    Step(1);
    EXPECT_EQ(engine->activeSceneName(), kMainScene);
  }
}

}  // namespace
