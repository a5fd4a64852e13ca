// Turns, the offline clocks and the end of the match.
#include <cmath>
#include <cstdio>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/GamePlayManager.h"
#include "match/GameTypes.h"
#include "match/MatchNetwork.h"
#include "match/MatchResults.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"

namespace {

bool Online() {
  return ProjectManager::Mode() == GameType::Online;
}

void Show(engine::GameObject* object, bool shown) {
  if (object) {
    object->SetActive(shown);
  }
}

void DisconnectWhenOnline() {
  if (MatchNetwork* net = MatchContext::Current().network; net && Online()) {
    net->DisConnectNetwork();
  }
}

}  // namespace

void GamePlayManager::EndMatch(const MatchOutcome& outcome) {
  using Kind = MatchOutcome::Kind;
  using Winner = MatchOutcome::Winner;
  MatchContext& match = MatchContext::Current();
  // The first ending stands: the other phone's or the service's news of an
  // ending this phone saw first, or a connection closing after it, is late.
  if (match.CurrentGameState != GameState::Play) {
    return;
  }
  match.outcome = outcome;
  match.CurrentGameState = GameState::Over;
  TurnManager::StopTimer();
  GamePlayManager* gm = instance();
  // A match watched again shows how it ended, and that is all.
  if (gm && gm->m_Replaying) {
    if (outcome.kind == Kind::Mate || outcome.kind == Kind::NoMove) {
      Show(gm->m_CheckMateAlert, true);
    }
    return;
  }

  // The history wrote a loss when the match started; a win or a draw
  // replaces it.
  if (MatchResults* results = match.results) {
    if (outcome.winner == Winner::Local) {
      results->MyPlayerWins();
      results->UpdateLast("Win");
    } else if (outcome.winner == Winner::Opponent) {
      results->OppositePlayerWins();
    } else if (outcome.Drawn()) {
      results->UpdateLast("Draw");
    }
  }
  if (!gm) {
    return;
  }
  if (outcome.kind == Kind::Mate || outcome.kind == Kind::NoMove) {
    Show(gm->m_CheckMateAlert, true);
  }
  if (outcome.kind == Kind::Left) {
    gm->M_GoToHome();
  } else if (outcome.winner != Winner::Nobody) {
    gm->M_OnGameOver();
  } else if (outcome.Drawn()) {
    gm->StartCoroutine(gm->DrawSequence());
  } else {
    Show(gm->GameExitPopup, true);
  }
}

const std::array<std::array<const char*, 2>, 6> GamePlayManager::kDialogue = {{
    {"I see a strong will to fight in your eyes! Don’t give up yet!",
     "You look tired... Go take a nap"},
    {"Fight for your kingdom, the battle will improve you. Victory will come.",
     "If your eyes are on me and not my dagger, you’ve already lost"},
    {"Train hard and you will be victorious!",
     "You need more practice, come back when you’re ready..."},
    {"Master the board and you will ascend to greatness.",
     "My sword strikes down all those unworthy!"},
    {"Rooooaaak.....Krrruusssh....Yoooou!!!", "Meee....Strong!!!! Yoooou....Nottt!!!!"},
    {"Get up! Let’s go again",
     "Choose your direction wisely, you can only pick one. And when you do....your mine!"},
}};

void GamePlayManager::M_ChangeTurn() {
  if (TurnManager::CurrentTurn() == PieceType::Black) {
    TurnManager::CurrentTurn() = PieceType::White;
    Show(m_PlayerTurnIndicator[0], true);
    Show(m_PlayerTurnIndicator[1], false);
  } else {
    TurnManager::CurrentTurn() = PieceType::Black;
    Show(m_PlayerTurnIndicator[0], false);
    Show(m_PlayerTurnIndicator[1], true);
    if (!Online() && computerPlaysBlack) {
      ComputerThinkingTime();
    }
  }
  if (M_Draw()) {
    RPC_draw = true;
    EndMatch({MatchOutcome::Kind::BareKings, MatchOutcome::Winner::Nobody});
  }
}

engine::Routine GamePlayManager::DrawSequence() {
  co_await engine::WaitForSeconds{1};
  Show(m_DrawPanel, true);
}

std::string GamePlayManager::ClockText(double millis) {
  const double seconds = std::max(0.0, millis) / 1000.0;
  const long minutes = static_cast<long>(seconds / 60);
  const long rest = static_cast<long>(seconds) % 60;
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld", minutes, rest);
  return text;
}

void GamePlayManager::UpdateTimer() {
  if (ProjectManager::CurrentGameState() != GameState::Play) {
    return;
  }
  const double frameMillis = engine().deltaTime() * 1000.0;
  double remaining;
  if (TurnManager::CurrentTurnIndex() == TurnManager::myTurnIndex()) {
    Txt_ActiveTimer = m_TimerValue[0];
    if (!(playerRemainingTime > 0)) {
      EndMatch({MatchOutcome::Kind::TimeOut, MatchOutcome::Winner::Opponent});
      return;
    }
    playerRemainingTime -= frameMillis;
    remaining = playerRemainingTime;
  } else {
    if (!(AiRemainingTime > 0)) {
      EndMatch({MatchOutcome::Kind::TimeOut, MatchOutcome::Winner::Local});
      return;
    }
    Txt_ActiveTimer = m_TimerValue[1];
    AiRemainingTime -= frameMillis;
    remaining = AiRemainingTime;
  }
  TurnTimer(ClockText(remaining));
}

void GamePlayManager::M_OnGameOver() {
  ProjectManager::CurrentGameState() = GameState::Over;
  // A choice still waiting can no longer be made.
  Show(m_WhiteChessManPiecesPanel, false);
  Show(m_BlackChessManPiecesPanel, false);
  // One ending per match: a second call would count the win twice.
  if (gameOverRunning_) {
    return;
  }
  gameOverRunning_ = true;
  StartCoroutine(GameOverSequence());
}

engine::Routine GamePlayManager::GameOverSequence() {
  ProjectManager::CurrentGameState() = GameState::Over;
  // A mate is left on the board a moment to be seen; a flag's fall, a move
  // refused or an opponent gone leave nothing to look at.
  const auto& outcome = MatchContext::Current().outcome;
  if (!outcome || outcome->kind == MatchOutcome::Kind::Mate ||
      outcome->kind == MatchOutcome::Kind::NoMove) {
    co_await engine::WaitForSeconds{2};
  }
  DisconnectWhenOnline();
  if (MatchContext::Current().m_WinnerName == MatchContext::Current().m_MyPlayerName) {
    engine().prefs().AddToInt("totalwins", 1);
    if (WinnerCoins) {
      WinnerCoins->text = "X " + std::to_string(kWinnerCoins);
    }
    Show(m_GameWinnerPanel, true);
    if (gameSounds) {
      gameSounds->clip(winnerSound);
      gameSounds->Play();
    }
  } else {
    Show(m_GameoverPanel, true);
  }
  if (m_WinnerName) {
    m_WinnerName->text = MatchContext::Current().m_WinnerName;
  }
  const std::uint8_t avatar = MatchContext::Current().m_WinnerAvatarIndex;
  if (avatar < m_PiecesSprite.size()) {
    for (engine::Image* image : {m_WinnerAvatar, m_WinnerAvatarWinnerPanel}) {
      if (image) {
        image->sprite = m_PiecesSprite[avatar];
      }
    }
  }
  if (avatar < kDialogue.size()) {
    const int line = engine().random().Range(2);
    if (DialogText) {
      DialogText->text = kDialogue[avatar][line];
    }
  }
}

void GamePlayManager::ActiveTurnUI() {
  engine::Log::Debug("calling active turn UI");
  const bool mine = TurnManager::CurrentTurnIndex() == TurnManager::myTurnIndex();
  Txt_ActiveTimer = m_TimerValue[mine ? 0 : 1];
  Show(m_PlayerTurnIndicator[1], !mine);
  Show(m_PlayerTurnIndicator[0], mine);
  TurnManager::StartTimer();
}

void GamePlayManager::M_winnerClaimCoins() {
  if (MatchContext::Current().m_WinnerName == MatchContext::Current().m_MyPlayerName) {
    // The stored balance is the truth; the one in memory mirrors it.
    if (auto coins = engine().prefs().AddToInt("totalcoins", kWinnerCoins)) {
      MatchContext::Current().currency = *coins;
    }
  }
  DisconnectWhenOnline();
  ProjectManager::CurrentGameState() = GameState::Over;
  engine().LoadScene("_Main");
  if (MatchFollowUp* followUp = MatchContext::Current().followUp) {
    followUp->InterstitialAds();
  }
}

void GamePlayManager::M_GoToHome() {
  DisconnectWhenOnline();
  engine().LoadScene("_Main");
  if (MatchFollowUp* followUp = MatchContext::Current().followUp) {
    followUp->InterstitialAds();
  }
}

void GamePlayManager::OnApplicationPause(bool paused) {
  engine().prefs().SetString("AppRestarted", paused ? "true" : "false");
}

void GamePlayManager::OnApplicationFocus(bool focused) {
  engine().prefs().SetString("AppRestarted", focused ? "false" : "true");
}
