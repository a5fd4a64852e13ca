#include <cstdint>
#include <set>
#include <string>

#include "MatchPlayFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using TurnsAndClocksTest = MatchPlayFixture;

TEST_F(TurnsAndClocksTest, EachClockRunsOnlyInItsSidesTurn) {
  auto& gm = OpenPlayedMatch();
  EXPECT_EQ(gm.m_TimerValue[0]->text, "10:00");
  EXPECT_EQ(gm.m_TimerValue[1]->text, "10:00");

  engine->Tick(1.5);
  EXPECT_DOUBLE_EQ(gm.playerRemainingTime, 598500);
  EXPECT_DOUBLE_EQ(gm.AiRemainingTime, 600000);
  EXPECT_EQ(gm.Txt_ActiveTimer, gm.m_TimerValue[0]);
  EXPECT_EQ(gm.m_TimerValue[0]->text, "09:58");
  EXPECT_EQ(gm.m_TimerValue[1]->text, "10:00");

  // Both frames of the move are white's time.
  PlayWhite(gm, 3, 3, 3, 4);
  const double afterMove = 598500 - 2 * 1000.0 / 60;
  EXPECT_NEAR(gm.playerRemainingTime, afterMove, 1e-6);
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::Black);
  EXPECT_FALSE(gm.m_PlayerTurnIndicator[0]->activeSelf());
  EXPECT_TRUE(gm.m_PlayerTurnIndicator[1]->activeSelf());

  engine->Tick(2);
  EXPECT_NEAR(gm.playerRemainingTime, afterMove, 1e-6);
  EXPECT_DOUBLE_EQ(gm.AiRemainingTime, 598000);
  EXPECT_EQ(gm.Txt_ActiveTimer, gm.m_TimerValue[1]);
  EXPECT_EQ(gm.m_TimerValue[1]->text, "09:58");
  EXPECT_EQ(gm.m_TimerValue[0]->text, "09:58");

  PlayBlack(gm, 7, 3, 7, 2);
  EXPECT_EQ(TurnManager::CurrentTurn(), PieceType::White);
  EXPECT_TRUE(gm.m_PlayerTurnIndicator[0]->activeSelf());
  EXPECT_FALSE(gm.m_PlayerTurnIndicator[1]->activeSelf());
  gm.playerRemainingTime = 60000;
  engine->Tick(0.1);
  EXPECT_EQ(gm.m_TimerValue[0]->text, "00:59");  // 59.9 s left
  EXPECT_DOUBLE_EQ(gm.AiRemainingTime, 598000);

  // Outside play the clocks stand still.
  ProjectManager::CurrentGameState() = GameState::Over;
  engine->Tick(5);
  EXPECT_NEAR(gm.playerRemainingTime, 59900, 1e-6);
  EXPECT_EQ(gm.m_TimerValue[0]->text, "00:59");
}

TEST_F(TurnsAndClocksTest, ClockTextIsMinutesAndSecondsOfTwoDigits) {
  const struct {
    double millis;
    const char* text;
  } cases[] = {{600000, "10:00"}, {599999, "09:59"}, {59900, "00:59"}, {61000, "01:01"},
               {999, "00:00"},    {0, "00:00"},      {-40, "00:00"}};
  for (const auto& c : cases) {
    EXPECT_EQ(GamePlayManager::ClockText(c.millis), c.text) << c.millis;
  }
}

TEST_F(TurnsAndClocksTest, TakingTheLastPieceButTheKingDrawsAfterOneSecond) {
  prefs->SetInt("totalwins", 2);
  auto& gm = OpenPlayedMatch();
  SetUp(gm, {{WK, 0, 0}, {WR, 3, 0}, {BK, 7, 7}, {BN, 3, 5}});
  PlayWhite(gm, 3, 0, 3, 5);
  EXPECT_TRUE(gm.RPC_draw);
  EXPECT_FALSE(gm.RPC_checkMate);
  EXPECT_EQ(NewestResult(), "Draw");
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
  const double aiClock = gm.AiRemainingTime;
  Wait(0.95);
  EXPECT_FALSE(gm.m_DrawPanel->activeSelf());
  Wait(0.1);
  EXPECT_TRUE(gm.m_DrawPanel->activeSelf());
  Wait(3);
  EXPECT_FALSE(gm.m_GameWinnerPanel->activeSelf());
  EXPECT_FALSE(gm.m_GameoverPanel->activeSelf());
  EXPECT_FALSE(gm.m_CheckMateAlert->activeSelf());
  EXPECT_EQ(prefs->GetInt("totalwins"), 2) << "a draw counts no win";
  EXPECT_EQ(NewestResult(), "Draw");
  EXPECT_DOUBLE_EQ(gm.AiRemainingTime, aiClock) << "the clocks stopped";

  ButtonIn(gm.m_DrawPanel, "DrawHome").Click();
  engine->Tick(0);
  EXPECT_EQ(engine->activeSceneName(), "_Main");
}

TEST_F(TurnsAndClocksTest, AClockRunningOutEndsTheMatchForTheOtherSide) {
  struct Case {
    const char* name;
    bool computersClock;       // else the player's
    const char* opponentName;  // the computer's name in this match
    bool localWins;            // the winner panel, a win counted, coins to claim
    const char* winner;
    int winnerAvatar;
    const char* history;
  };
  const Case cases[] = {
      {"computer's clock", true, "AI", true, "Player1", 3, "Win"},
      {"player's clock", false, "AI", false, "AI", 1, "lose"},
      // The winner is told by name alone.
      {"player's clock, same names", false, "Player1", true, "Player1", 1, "lose"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FreshWorld();
    FreshContext();
    PlayerManager::m_OppositePlayerName() = c.opponentName;
    prefs->SetInt("totalwins", 4);
    prefs->SetInt("totalcoins", 40);
    auto& gm = OpenPlayedMatch();
    if (c.computersClock) {
      PlayWhite(gm, 3, 3, 3, 4);
      gm.AiRemainingTime = 100;
    } else {
      gm.playerRemainingTime = 100;
    }
    engine->Tick(0.1);  // down to zero: noticed on the side's next frame
    EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Play);
    EXPECT_EQ(gm.Txt_ActiveTimer->text, "00:00");
    engine->Tick(0.05);
    EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
    EXPECT_EQ(PlayerManager::m_WinnerName(), c.winner);
    EXPECT_EQ(PlayerManager::m_WinnerAvatarIndex(), c.winnerAvatar);
    EXPECT_EQ(NewestResult(), c.history);

    // No bare board to wait through: the panel comes with the flag's fall.
    EXPECT_EQ(gm.m_GameWinnerPanel->activeSelf(), c.localWins);
    EXPECT_EQ(gm.m_GameoverPanel->activeSelf(), !c.localWins);
    EXPECT_EQ(prefs->GetInt("totalwins"), c.localWins ? 5 : 4);
    if (c.localWins) {
      EXPECT_EQ(gm.WinnerCoins->text, "X 10");
      EXPECT_EQ(Heard(gm), gm.winnerSound);
      EXPECT_TRUE(gm.gameSounds->isPlaying());
    }
    EXPECT_EQ(gm.m_WinnerName->text, c.winner);
    EXPECT_EQ(gm.m_WinnerAvatar->sprite, gm.m_PiecesSprite[c.winnerAvatar]);
    EXPECT_EQ(gm.m_WinnerAvatarWinnerPanel->sprite, gm.m_PiecesSprite[c.winnerAvatar]);

    // The match is over: no second ending, the clock stays at zero.
    Wait(3);
    EXPECT_EQ(prefs->GetInt("totalwins"), c.localWins ? 5 : 4);
    EXPECT_LE(c.computersClock ? gm.AiRemainingTime : gm.playerRemainingTime, 0);

    if (c.localWins) {
      EXPECT_TRUE(ButtonIn(gm.m_GameWinnerPanel, "Claim").Click());
    } else {
      gm.M_winnerClaimCoins();
    }
    EXPECT_EQ(prefs->GetInt("totalcoins"), c.localWins ? 50 : 40);
    if (c.localWins) {
      EXPECT_EQ(PlayerManager::currency(), 50);
    }
    EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
    engine->Tick(0);
    EXPECT_EQ(engine->activeSceneName(), "_Main");
  }
  PlayerManager::m_OppositePlayerName() = "AI";
}

TEST_F(TurnsAndClocksTest, TheWinnersAvatarSpeaksOneOfItsTwoLines) {
  const struct {
    int avatar;
    const char* first;
    const char* second;
  } cases[] = {
      {0, "I see a strong will to fight in your eyes! Don’t give up yet!",
       "You look tired... Go take a nap"},
      {1, "Fight for your kingdom, the battle will improve you. Victory will come.",
       "If your eyes are on me and not my dagger, you’ve already lost"},
      {2, "Train hard and you will be victorious!",
       "You need more practice, come back when you’re ready..."},
      {3, "Master the board and you will ascend to greatness.",
       "My sword strikes down all those unworthy!"},
      {4, "Rooooaaak.....Krrruusssh....Yoooou!!!", "Meee....Strong!!!! Yoooou....Nottt!!!!"},
      {5, "Get up! Let’s go again",
       "Choose your direction wisely, you can only pick one. And when you do....your mine!"},
      {6, nullptr, nullptr},  // no such avatar: the panel keeps what it had
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.avatar);
    FreshWorld();
    PlayerManager::m_OpponentPlayerAvatarIndex() = static_cast<std::uint8_t>(c.avatar);
    auto& gm = OpenPlayedMatch();
    gm.DialogText->text = "before";
    const auto picture = gm.m_WinnerAvatar->sprite;
    gm.playerRemainingTime = 0;
    Wait(2.1);
    ASSERT_TRUE(gm.m_GameoverPanel->activeSelf());
    if (c.first) {
      EXPECT_TRUE(gm.DialogText->text == c.first || gm.DialogText->text == c.second)
          << gm.DialogText->text;
      EXPECT_EQ(gm.m_WinnerAvatar->sprite, gm.m_PiecesSprite[c.avatar]);
    } else {
      EXPECT_EQ(gm.DialogText->text, "before");
      EXPECT_EQ(gm.m_WinnerAvatar->sprite, picture);
    }
  }
  PlayerManager::m_OpponentPlayerAvatarIndex() = 1;
}

TEST_F(TurnsAndClocksTest, BothDialogueLinesComeUp) {
  std::set<std::string> heard;
  for (std::uint64_t seed = 1; seed <= 8; ++seed) {
    FreshWorld();
    auto& gm = OpenPlayedMatch();
    engine->random().Seed(seed);
    gm.playerRemainingTime = 0;
    Wait(2.1);
    heard.insert(gm.DialogText->text);
  }
  EXPECT_EQ(heard, (std::set<std::string>{
                       "Fight for your kingdom, the battle will improve you. Victory will come.",
                       "If your eyes are on me and not my dagger, you’ve already lost"}));
}

TEST_F(TurnsAndClocksTest, PauseAndFocusTellTheMenuTheAppWasLeft) {
  OpenPlayedMatch();
  const struct {
    bool pause;  // else a focus change
    bool value;
    const char* stored;
  } steps[] = {
      {true, true, "true"}, {true, false, "false"}, {false, false, "true"}, {false, true, "false"}};
  for (const auto& s : steps) {
    SCOPED_TRACE(::testing::Message() << (s.pause ? "pause " : "focus ") << s.value);
    if (s.pause) {
      engine->SetApplicationPaused(s.value);
    } else {
      engine->SetApplicationFocus(s.value);
    }
    EXPECT_EQ(prefs->GetString("AppRestarted"), s.stored);
  }
}

}  // namespace
