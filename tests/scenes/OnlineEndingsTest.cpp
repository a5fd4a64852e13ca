// Each way an online match ends, against the real room service, through the
// one ending: the outcome it records, the history's result and what the
// player sees next, with the reason the panel gives.
#include <functional>
#include <string>

#include "OnlineMatchFixture.h"

namespace {

// Ends a newly paired online match in eight different ways and checks that the recorded outcome,
// the history and the screen agree each time. Each row of the table at the bottom pairs a function
// that brings the match to its end with the results expected from it, and one parameterised test
// pairs the phones, runs the function and compares. Those functions are lambdas outside the
// fixture, so this class makes the protected helpers they need public.
class OnlineEndingsTest : public OnlineMatchFixture {
 public:
  // For the cases' endings below.
  using OnlineMatchFixture::Call;
  using OnlineMatchFixture::LoseConnection;
  using OnlineMatchFixture::MoveArgs;
  using OnlineMatchFixture::PlayMine;
  using OnlineMatchFixture::Press;
  using OnlineMatchFixture::Pump;
  using OnlineMatchFixture::TurnChangeFromBob;
  MemoryRooms& Service() { return *rooms; }
  OtherPhone& Bob() { return *bob; }
};

using Kind = MatchOutcome::Kind;
using Winner = MatchOutcome::Winner;

// One row of the table. The end function has to finish the match before it returns, pumping
// whatever it sets in motion, because the test checks the game state straight after it.
struct OnlineEnding {
  // Becomes the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::function<void(OnlineEndingsTest&, GamePlayManager&)> end;
  MatchOutcome outcome;
  const char* result;  // the history's newest record
  const char* shown;   // what follows: a panel, a popup; none for the menu
  const char* reason;  // the panel's reason, if it gives one
  const char* reasonText;
};

class OnlineEndings : public OnlineEndingsTest,
                      public ::testing::WithParamInterface<OnlineEnding> {};

TEST_P(OnlineEndings, RecordTheOutcomeAndShowWhatFollows) {
  const OnlineEnding& c = GetParam();
  // The creator's room is for two, so the service judges the match; the time-out and refused-move
  // rows depend on its verdicts.
  auto& gm = PairAsCreator();
  c.end(*this, gm);
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
  EXPECT_EQ(MatchContext::Current().outcome, c.outcome);
  Step(2.5);
  EXPECT_EQ(NewestResult(), c.result);
  if (!c.shown) {
    EXPECT_EQ(engine->activeSceneName(), kMainScene);
    return;
  }
  EXPECT_TRUE(Shown(c.shown)) << c.shown;
  if (c.reason) {
    EXPECT_EQ(TextOf(c.reason), c.reasonText);
  }
  for (const char* other : {"GameWinnerPanel", "GameoverPanel", "DrawPanel", "GameExitPopup"}) {
    if (std::string(other) != c.shown) {
      EXPECT_FALSE(Shown(other)) << other;
    }
  }
}

// Leaves black to move with its clock running. Black's answer is only its turn change; no black
// piece moves, so time passing now counts against the opponent.
void WhiteMovesAndBlackAnswers(OnlineEndingsTest& t, GamePlayManager& gm) {
  t.TurnChangeFromBob();  // both scenes stand: the service starts the clocks
  t.PlayMine(gm, 3, 3, 3, 4);
  t.TurnChangeFromBob();
}

// An ending without a winner still enters the history as lose, as the lost connection and the
// refused message show.
INSTANTIATE_TEST_SUITE_P(
    Ways, OnlineEndings,
    ::testing::Values(
        OnlineEnding{"TheOpponentLeaves",
                     [](OnlineEndingsTest& fixture, GamePlayManager&) {
                       fixture.Bob().client.LeaveRoom();
                       fixture.Pump();
                     },
                     {Kind::OpponentLeft, Winner::Local},
                     "Win",
                     "GameWinnerPanel",
                     "VictoryReason",
                     "Your opponent left the match"},
        OnlineEnding{"TheOpponentsConnectionDrops",
                     [](OnlineEndingsTest& fixture, GamePlayManager&) {
                       // Its seat is kept a minute, then lost.
                       fixture.Service().Drop("Bob");
                       // 61000 ms is one second past the minute; any earlier the seat would still
                       // be Bob's and the match would go on.
                       fixture.Service().Advance(61000);
                       fixture.Pump();
                     },
                     {Kind::OpponentLeft, Winner::Local},
                     "Win",
                     "GameWinnerPanel",
                     "VictoryReason",
                     "Your opponent left the match"},
        OnlineEnding{"TheOpponentsClockRunsOut",
                     [](OnlineEndingsTest& fixture, GamePlayManager& gm) {
                       WhiteMovesAndBlackAnswers(fixture, gm);
                       fixture.Service().Advance(610000);  // ten minutes and the lag allowance
                       fixture.Pump();
                     },
                     {Kind::TimeOut, Winner::Local},
                     "Win",
                     "GameWinnerPanel",
                     "VictoryReason",
                     "On time: your opponent's clock ran out"},
        OnlineEnding{"ThePlayersClockRunsOut",
                     [](OnlineEndingsTest& fixture, GamePlayManager&) {
                       // White makes no move after the turn change, so the clock that runs out is
                       // the player's own, unlike in the row above.
                       fixture.TurnChangeFromBob();
                       fixture.Service().Advance(610000);
                       fixture.Pump();
                     },
                     {Kind::TimeOut, Winner::Opponent},
                     "lose",
                     "GameoverPanel",
                     "GameoverReason",
                     "On time: your clock ran out"},
        OnlineEnding{"TheServiceRefusesTheOpponentsMove",
                     [](OnlineEndingsTest& fixture, GamePlayManager& gm) {
                       // The move is well formed and the match is judged, so Call sends it through
                       // the service, which turns it down and makes this player the winner.
                       WhiteMovesAndBlackAnswers(fixture, gm);
                       // Black's king cannot cross the board.
                       fixture.Call(std::string(protocol::CallCatalogue::kMoveOpponentpiece),
                                    fixture.MoveArgs({{7, 7, 0, 0}}, 0));
                     },
                     {Kind::MoveRefused, Winner::Local},
                     "Win",
                     "GameWinnerPanel",
                     "VictoryReason",
                     "Your opponent's move broke the rules"},
        OnlineEnding{"TheConnectionIsLost",
                     [](OnlineEndingsTest& fixture, GamePlayManager&) { fixture.LoseConnection(); },
                     {Kind::ConnectionLost, Winner::Nobody},
                     "lose",
                     "GameExitPopup",
                     nullptr,
                     nullptr},
        OnlineEnding{"AMessageIsRefused",
                     [](OnlineEndingsTest& fixture, GamePlayManager&) {
                       // Four flags fail the catalogue's check, so Call writes them straight into
                       // this phone's connection. This phone refuses the message itself, which
                       // ends the match without a winner.
                       fixture.Call(std::string(protocol::CallCatalogue::kPlaySounds),
                                    {true, false, false, false});
                     },
                     {Kind::Refused, Winner::Nobody},
                     "lose",
                     "GameExitPopup",
                     nullptr,
                     nullptr},
        OnlineEnding{"ThePlayerLeaves",
                     [](OnlineEndingsTest& fixture, GamePlayManager&) {
                       fixture.Press("LeaveButton");
                       fixture.Press("LeaveConfirm");
                     },
                     {Kind::Left, Winner::Opponent},
                     "lose",
                     nullptr,
                     nullptr,
                     nullptr}),
    [](const auto& ending) { return std::string(ending.param.name); });

}  // namespace
