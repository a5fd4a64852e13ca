// The Play button, the waiting room's countdown and the daily bonus.
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/FriendPanel.h"
#include "frontend/OnlinePlay.h"
#include "frontend/OpponentChoice.h"
#include "frontend/PlayerManager.h"
#include "frontend/UIManager.h"
#include "match/GameTypes.h"
#include "match/ProjectManager.h"

namespace {
constexpr double kTickSeconds = 0.5;
}  // namespace

std::string UIManager::FormatWaitingTime(float seconds) {
  // Whole seconds, cut toward zero as a time span shows them: 119.5 is 01:59.
  const long long whole = seconds > 0 ? static_cast<long long>(seconds) : 0;
  char out[16];
  std::snprintf(out, sizeof out, "%02lld:%02lld", (whole / 60) % 100, whole % 60);
  return out;
}

void UIManager::M_OnClickPlayBTN() {
  if (m_OpponentPlayerGO) {
    m_OpponentPlayerGO->SetActive(false);
  }
  if (m_GameWaitingGO) {
    m_GameWaitingGO->SetActive(true);
  }
  if (m_ServiceUnreachableGO) {
    m_ServiceUnreachableGO->SetActive(false);
  }
  ProjectManager::CurrentGameState() = GameState::Over;
  WaitingTime = kWaitingSeconds;
  if (WaitingTimer) {
    WaitingTimer->text = "02:00";
  }
  if (ProjectManager::Mode() == GameType::Offline) {
    StopCoroutine(offlineStart_);  // a second press restarts the way to the match
    offlineStart_ = StartCoroutine(OfflineStartRoutine());
  } else if (MatchContext::Current().onlinePlay) {
    MatchContext::Current().onlinePlay->M_InitRandomMatch();
  } else {
    M_ActivatePanel(m_GameWaitingPanel);  // no controller: nobody is found
  }
  // A new chain: the ticks of an earlier Play, still pending, stop on their own.
  ++waitingChain_;
  StartWaitingTimer();
}

engine::Routine UIManager::OfflineStartRoutine() {
  M_ActivatePanel(m_GameWaitingPanel);
  co_await engine::WaitForSeconds{2};
  // Passing the device, the other player is a friend; otherwise the computer.
  const bool friendly = ProjectManager::PassingTheDevice();
  PlayerManager::m_OppositePlayerName() =
      friendly ? "Friend" : OpponentChoice::OpponentName(engine().prefs());
  PlayerManager::m_OpponentPlayerAvatarIndex() = 1;
  if (m_PlayerName_Waiting[1]) {
    m_PlayerName_Waiting[1]->text = PlayerManager::m_OppositePlayerName();
  }
  if (m_PlayerAvatar_Waiting[1] && m_PiecesSprite.size() > 1) {
    m_PlayerAvatar_Waiting[1]->sprite = m_PiecesSprite[1];
  }
  M_ShowOpponentInfo();
  const int delay = ProjectManager::instance() ? ProjectManager::instance()->m_MatchDelay : 2;
  co_await engine::WaitForSeconds{static_cast<double>(delay)};
  M_ActivatePanel(m_BattleSplashPanel);
  if (!BattleSoundSource) {
    if (engine::GameObject* misc = engine().Find("Misc")) {
      BattleSoundSource = misc->GetComponent<engine::AudioSource>();
    }
  }
  if (BattleSoundSource) {
    BattleSoundSource->clip(engine().resources().Load<engine::AudioClip>("Audio/Battle"));
    BattleSoundSource->Play();
  }
  co_await engine::WaitForSeconds{2};
  // The match counts from here: leaving the waiting room or the splash
  // earlier (EXIT, Esc) leaves no loss behind.
  AddMatchIntoStat(friendly ? "Friend" : "AI");
  ProjectManager::CurrentGameState() = GameState::Play;
  engine().LoadScene("Game");
}

void UIManager::StartWaitingTimer() {
  const bool unreachable = m_ServiceUnreachableGO && m_ServiceUnreachableGO->activeSelf();
  if (IsFound || unreachable || !m_GameWaitingPanel || !m_GameWaitingPanel->activeSelf()) {
    return;
  }
  if (WaitingTime <= 0) {
    if (MatchContext::Current().onlinePlay) {
      MatchContext::Current().onlinePlay->DisConnectNetwork();
    }
    M_ShowPopUp("Try again, Play after sometime.", [this] {
      M_ActivatePanel(m_MainPanel);
      M_HidePopUp();
    });
    if (WaitingTimer) {
      WaitingTimer->text = "00:00";
    }
  } else {
    if (WaitingTimer) {
      WaitingTimer->text = FormatWaitingTime(WaitingTime);
    }
    ScheduleWaitingTick(waitingChain_);
  }
  WaitingTime -= static_cast<float>(kTickSeconds);
}

void UIManager::ScheduleWaitingTick(std::uint64_t chain) {
  Invoke(
      [this, chain] {
        if (chain == waitingChain_) {
          StartWaitingTimer();
        }
      },
      kTickSeconds);
}

void UIManager::WaitingExitButton() {
  if (MatchContext::Current().onlinePlay) {
    MatchContext::Current().onlinePlay->DisConnectNetwork();
  }
  StopCoroutine(offlineStart_);
  M_ActivatePanel(m_MainPanel);
}

void UIManager::M_ShowServiceUnreachable() {
  if (m_FriendPanel && m_FriendPanel->activeSelf() && m_FriendView) {
    m_FriendView->ShowUnreachable();
    return;
  }
  if (m_GameWaitingGO) {
    m_GameWaitingGO->SetActive(false);
  }
  if (m_ServiceUnreachableGO) {
    m_ServiceUnreachableGO->SetActive(true);
  }
  if (m_WaitingRetryButton) {
    m_WaitingRetryButton->Select();  // Return tries again
  }
}

void UIManager::M_ShowOpponentInfo() {
  if (m_FriendPanel && m_FriendPanel->activeSelf() && m_FriendView) {
    m_FriendView->ShowFriend(PlayerManager::m_OppositePlayerName());
  }
  if (m_GameWaitingGO) {
    m_GameWaitingGO->SetActive(false);
  }
  if (m_OpponentPlayerGO) {
    m_OpponentPlayerGO->SetActive(true);
  }
}

void UIManager::M_SetDailyBonus(int dailybonus) {
  if (m_DailyBonusAmount) {
    m_DailyBonusAmount->text = std::to_string(dailybonus);
  }
  M_ActivatePopup(m_DailyBonusPanel);
  engine::Log::Debug("daily bonus activated");
}

namespace {

long long LocalDay(const engine::WallTime& now) {
  using namespace std::chrono;
  const auto local = now.utc + now.utcOffset;
  return floor<days>(local).time_since_epoch().count();
}

}  // namespace

void UIManager::OfferDailyBonus() {
  auto& prefs = engine().prefs();
  const long long today = LocalDay(engine().Now());
  if (prefs.HasKey(kDailyBonusDayKey) && prefs.GetInt(kDailyBonusDayKey) == today) {
    return;
  }
  if (!prefs.HasKey("dailybonus")) {
    prefs.SetInt("dailybonus", kDefaultDailyBonus);
  }
  M_SetDailyBonus(prefs.GetInt("dailybonus"));
}

void UIManager::M_OnDailyBonusCollect() {
  auto& prefs = engine().prefs();
  const long long sum =
      static_cast<long long>(prefs.GetInt("totalcoins")) + prefs.GetInt("dailybonus");
  // A balance never wraps round: it stops at the largest one the store keeps.
  const auto coins = static_cast<std::int32_t>(std::min<long long>(sum, INT32_MAX));
  if (prefs.SetInt("totalcoins", coins)) {
    PlayerManager::currency() = coins;
    prefs.SetInt(kDailyBonusDayKey, static_cast<int>(LocalDay(engine().Now())));
  }
  ShowCurrency(PlayerManager::currency());
  M_HideAllPopups();
}
