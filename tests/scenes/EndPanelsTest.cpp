// Each way a match ends offline, through the one ending: the outcome and the
// history's result it records, and the end panel it leads to, opaque, with a
// headline and the reason, the turn frames dark and no CHECK! or CHECKMATE!
// left beside them.
#include <functional>
#include <string>

#include "MatchPlayFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/LeaveMatch.h"

namespace {

class EndPanelsTest : public MatchPlayFixture {
 public:
  // For the cases' set-ups below.
  using MatchPlayFixture::PlayWhite;
  using MatchPlayFixture::SetUp;
  static constexpr int kWK = WK, kWQ = WQ, kWR = WR, kBK = BK, kBP = BP;
  using MatchPlayFixture::NewestResult;
  using MatchPlayFixture::Wait;

 protected:
  std::string TextOf(const char* name) {
    engine::GameObject* o = engine->Find(name);
    EXPECT_NE(o, nullptr) << name << " is not shown";
    return o ? o->GetComponent<engine::Text>()->text : "";
  }
};

using Kind = MatchOutcome::Kind;
using Winner = MatchOutcome::Winner;

struct EndCase {
  const char* name;
  std::function<void(EndPanelsTest&, GamePlayManager&)> play;
  MatchOutcome outcome;
  const char* result;    // the history's newest record
  const char* panel;     // none: the match goes back to the menu
  const char* headline;  // the headline's object, and what it says
  const char* headlineText;
  const char* reason;  // the reason's object
  const char* reasonText;
  // The panel shows in the frame the match ends, or a moment later (a mate
  // is left to be seen).
  bool atOnce = false;
};

class EndPanels : public EndPanelsTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndPanels, RecordTheOutcomeOnceAndSayWhoWonAndWhy) {
  const EndCase& c = GetParam();
  auto& gm = OpenPlayedMatch();
  c.play(*this, gm);
  EXPECT_EQ(MatchContext::Current().outcome, c.outcome);
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
  // A second ending, late, changes nothing.
  GamePlayManager::EndMatch({Kind::OpponentLeft, Winner::Local});
  EXPECT_EQ(MatchContext::Current().outcome, c.outcome);
  EXPECT_EQ(NewestResult(), c.result);
  if (!c.panel) {
    Wait(0.1);
    EXPECT_EQ(engine->activeSceneName(), kMainScene);
    return;
  }
  if (c.atOnce) {
    EXPECT_NE(engine->Find(c.panel), nullptr) << c.panel << " waits";
  }
  Wait(3);
  EXPECT_EQ(GamePlayManager::instance(), &gm);
  engine::GameObject* panel = engine->Find(c.panel);
  ASSERT_NE(panel, nullptr) << c.panel << " is not shown";
  EXPECT_EQ(panel->GetComponent<engine::Image>()->color.a, 1) << "nothing shows through";
  EXPECT_EQ(TextOf(c.headline), c.headlineText);
  EXPECT_EQ(TextOf(c.reason), c.reasonText);
  for (engine::GameObject* frame : gm.m_PlayerTurnIndicator) {
    EXPECT_FALSE(frame->activeSelf()) << "the turn frames go dark";
  }
  EXPECT_FALSE(gm.m_CheckAlert->activeSelf());
  // The panel's reason says it; the alert would run under the panel's edge.
  EXPECT_FALSE(gm.m_CheckMateAlert->activeSelf()) << "CHECKMATE! gives way to the panel";
  if (c.outcome.kind == Kind::Mate) {
    EXPECT_NE(BoardHighlights::instance()->checkMarker(), nullptr) << "the mated king stays red";
  } else {
    EXPECT_EQ(BoardHighlights::instance()->checkMarker(), nullptr) << "no check beside the panel";
  }
}

void Mate(EndPanelsTest&, GamePlayManager& gm);
void Stalemate(EndPanelsTest&, GamePlayManager& gm);

INSTANTIATE_TEST_SUITE_P(
    Outcomes, EndPanels,
    ::testing::Values(EndCase{"Checkmate",
                              Mate,
                              {Kind::Mate, Winner::Local},
                              "Win",
                              "GameWinnerPanel",
                              "VictoryTitle",
                              "VICTORY",
                              "VictoryReason",
                              "Checkmate"},
                      EndCase{"NoLegalMove",
                              Stalemate,
                              {Kind::NoMove, Winner::Local},
                              "Win",
                              "GameWinnerPanel",
                              "VictoryTitle",
                              "VICTORY",
                              "VictoryReason",
                              "No legal move left"},
                      EndCase{"PlayersClockRunsOut",
                              [](EndPanelsTest& fixture, GamePlayManager& gm) {
                                gm.playerRemainingTime = 0;
                                fixture.Wait(0.05);
                              },
                              {Kind::TimeOut, Winner::Opponent},
                              "lose",
                              "GameoverPanel",
                              "DefeatTitle",
                              "DEFEAT",
                              "GameoverReason",
                              "On time: your clock ran out",
                              true},
                      EndCase{"ComputersClockRunsOut",
                              [](EndPanelsTest& fixture, GamePlayManager& gm) {
                                fixture.PlayWhite(gm, 3, 3, 3, 4);
                                gm.AiRemainingTime = 0;
                                fixture.Wait(0.05);
                              },
                              {Kind::TimeOut, Winner::Local},
                              "Win",
                              "GameWinnerPanel",
                              "VictoryTitle",
                              "VICTORY",
                              "VictoryReason",
                              "On time: your opponent's clock ran out",
                              true},
                      EndCase{"Leaving",
                              [](EndPanelsTest&, GamePlayManager& gm) {
                                gm.gameObject().GetComponent<LeaveMatch>()->M_Leave();
                              },
                              {Kind::Left, Winner::Opponent},
                              "lose",
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr,
                              nullptr},
                      EndCase{"BareKings",
                              [](EndPanelsTest& fixture, GamePlayManager& gm) {
                                // The queen takes the last pawn with check.
                                fixture.SetUp(gm, {{fixture.kWK, 0, 0},
                                                   {fixture.kWQ, 5, 2},
                                                   {fixture.kBK, 7, 7},
                                                   {fixture.kBP, 5, 5}});
                                fixture.PlayWhite(gm, 5, 2, 5, 5);
                                EXPECT_TRUE(gm.RPC_check);
                              },
                              {Kind::BareKings, Winner::Nobody},
                              "Draw",
                              "DrawPanel",
                              "DrawTitle",
                              "DRAW",
                              "DrawReason",
                              "Only the two kings are left"}),
    [](const auto& outcome) { return std::string(outcome.param.name); });

// Two rooks close black's last two rows; black keeps a pawn, so this is no
// bare king.
void Mate(EndPanelsTest& t, GamePlayManager& gm) {
  t.SetUp(gm, {{t.kWK, 0, 0}, {t.kWR, 0, 6}, {t.kWR, 1, 5}, {t.kBK, 7, 7}, {t.kBP, 4, 3}});
  gm.m_CheckAlert->SetActive(true);  // as a check earlier in the match leaves it
  t.PlayWhite(gm, 1, 5, 1, 7);
  EXPECT_TRUE(gm.RPC_checkMate);
}

// The queen takes every square of black's king without giving check; black's
// pawn is blocked by white's king.
void Stalemate(EndPanelsTest& t, GamePlayManager& gm) {
  t.SetUp(gm, {{t.kWK, 0, 6}, {t.kWQ, 5, 2}, {t.kBK, 7, 7}, {t.kBP, 0, 7}});
  t.PlayWhite(gm, 5, 2, 5, 6);
  EXPECT_TRUE(gm.RPC_checkMate);
  EXPECT_FALSE(GamePlayManager::m_InCheck());
}

}  // namespace
