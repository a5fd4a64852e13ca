#include "frontend/UIManager.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Text.h"
#include "frontend/DateTimeBinary.h"
#include "frontend/FriendPanel.h"
#include "frontend/MiscSoundManager.h"
#include "frontend/PlayerManager.h"
#include "match/GameTypes.h"
#include "match/ProjectManager.h"

namespace {

void Show(engine::GameObject* object, bool on) {
  if (object) {
    object->SetActive(on);
  }
}

bool SameName(const engine::GameObject* a, const engine::GameObject* b) {
  return a && b && a->name == b->name;
}

}  // namespace

int UIManager::CheckedAvatarIndex(long long stored) {
  return stored >= 0 && stored < kAvatarCount ? static_cast<int>(stored) : 0;
}

int UIManager::StoredAvatarIndex() const {
  return CheckedAvatarIndex(engine().prefs().GetInt("MyCurrentPlayerIndex"));
}

void UIManager::Awake() {
  // The menu of an unloaded scene no longer counts.
  if (!instance()) {
    instance() = this;
    MatchContext::Current().shop = this;
  }
  auto& prefs = engine().prefs();
  PlayerManager::currency() = prefs.GetInt("totalcoins");
  ShowCurrency(PlayerManager::currency());
  // Only an absent key marks the first creation: "" is what it then holds.
  if (!prefs.HasKey("PlayerOwnsKing")) {
    WriteFirstRunKeys();
  }
  if (!prefs.HasKey("AppRestarted")) {
    prefs.SetString("AppRestarted", "false");
  } else if (prefs.GetString("AppRestarted") == "true") {
    engine::Log::Debug("the app has been restarted");
    const engine::WallTime now = engine().Now();
    prefs.SetString("logintime", DateTimeBinary::ToBinaryLocalText(now.utc, now.utcOffset));
    prefs.SetString("AppRestarted", "false");
  }
  if (prefs.GetInt("showstate") == 1) {
    ShowState();
  }
  if (StatNoDataText) {
    StatNoDataText->SetActive(prefs.GetString("STAT").empty());
  }
}

void UIManager::WriteFirstRunKeys() {
  auto& prefs = engine().prefs();
  for (const char* key :
       {"PlayerOwnsQueen", "PlayerOwnsKing", "PlayerOwnsBishop", "PlayerOwnsGiant",
        "PlayerOwnsPawn", "PlayerOwnsKnight", "PlayerOwnsPark"}) {
    prefs.SetString(key, "");
  }
  prefs.SetString("PlayerOwnsNoAds", "false");
}

void UIManager::Start() {
  ProjectManager::CurrentGameState() = GameState::Over;
  M_UpdateSession();
  IsFound = false;
  if (engine().prefs().GetString("isMusicOn", "true") == "false") {
    OnStartSetting(true);
  }
  if (m_EditProfile_Scroller) {
    m_EditProfile_Scroller->startingScreen = StoredAvatarIndex();
    m_EditProfile_Scroller->GoToScreen(StoredAvatarIndex());
  }
}

void UIManager::Update() {
  const auto shown = [](engine::GameObject* o) { return o && o->activeSelf(); };
  // The intro goes at a tap, Escape or Return.
  if (shown(m_IntroPanel) && engine().input().GoOnPressed()) {
    StopCoroutine(startUp_);
    ShowFirstPanel();
    return;
  }
  if (!engine().input().GetKeyDown("escape")) {
    return;
  }
  if (shown(m_UniPopupGO)) {
    if (m_UniOKButton) {
      m_UniOKButton->Click();  // its action is the way out, and sounds as one
    }
    return;
  }
  if (EscapeStep()) {
    if (menuSounds) {
      menuSounds->PlayBackSound();
    }
  }
}

bool UIManager::EscapeStep() {
  const auto shown = [](engine::GameObject* o) { return o && o->activeSelf(); };
  for (engine::GameObject* prompt : {m_PurchasePrompt, m_PackPrompt}) {
    if (shown(prompt)) {
      prompt->SetActive(false);
      if (profileBackButton) {
        profileBackButton->interactable = true;
      }
      return true;
    }
  }
  if (shown(m_SettingsPopup) || shown(m_DailyBonusPanel)) {
    M_HideAllPopups();
    return true;
  }
  // The battle splash is the last moment to leave before the match loads.
  if (shown(m_GameWaitingPanel) || shown(m_BattleSplashPanel)) {
    WaitingExitButton();
    return true;
  }
  // Leaving a friend's panel leaves its room too.
  if (shown(m_FriendPanel) && m_FriendView) {
    m_FriendView->Leave();
    return true;
  }
  // Panels with a way back go home; the intro, the first run and home stay.
  for (engine::GameObject* panel : {m_ProfilePanel, m_AboutUsPanel, m_ContactUsPanel,
                                    m_TutorialPanel, m_StatsPanel, m_ShopPanel}) {
    if (shown(panel)) {
      if (panel == m_ProfilePanel) {
        if (profileBackButton && !profileBackButton->interactable) {
          return false;
        }
        M_ResetAvatarSelection();
        if (menuSounds) {
          menuSounds->HasLeftProfile();
        }
      }
      M_ActivatePanel(m_MainPanel);
      return true;
    }
  }
  return false;
}

void UIManager::OnDestroy() {
  if (instance() == this) {
    instance() = nullptr;
    MatchContext::Current().shop = nullptr;
  }
}

void UIManager::OpenShop() {
  M_ActivatePanel(m_ShopPanel);
  if (m_ShopAvatarList) {
    M_UpdateShop(*m_ShopAvatarList);
  }
  if (m_ShopPackList) {
    M_UpdateShop(*m_ShopPackList);
  }
  if (m_ShopBalance && currencyUI) {
    m_ShopBalance->text = currencyUI->text;
  }
  if (onShopOpened) {
    onShopOpened();
  }
}

void UIManager::OnApplicationPause(bool paused) {
  engine().prefs().SetString("AppRestarted", paused ? "true" : "false");
}

void UIManager::OnApplicationFocus(bool focused) {
  engine().prefs().SetString("AppRestarted", focused ? "false" : "true");
}

void UIManager::M_UpdateSession() {
  StopCoroutine(startUp_);
  startUp_ = StartCoroutine(StartUpRoutine());
}

engine::Routine UIManager::StartUpRoutine() {
  if (!m_SplashDisplayed()) {
    m_SplashDisplayed() = true;
    M_ActivatePanel(m_IntroPanel);
    const int seconds = ProjectManager::instance() ? ProjectManager::instance()->m_SplashTime : 3;
    co_await engine::WaitForSeconds{static_cast<double>(seconds)};
  }
  ShowFirstPanel();
}

void UIManager::ShowFirstPanel() {
  if (engine().prefs().HasKey("PLAYERDATA")) {
    PlayerManager::M_LoadPlayerInfo();
    // Back from a replay: the history, at the match watched.
    if (const int watched = std::exchange(MatchContext::Current().replayId, 0); watched != 0) {
      OpenHistory(watched);
      return;
    }
    engine::Log::Debug("update main panel");
    M_ActivatePanel(m_MainPanel);
    OfferDailyBonus();
  } else {
    M_ActivatePanel(m_LoginPanel);
  }
}

void UIManager::M_ActivatePanel(engine::GameObject* panel) {
  if (SameName(panel, m_ProfilePanel)) {
    inAvatarSelectionUI = true;
    if (m_EditProfile_Scroller) {
      m_EditProfile_Scroller->startingScreen = StoredAvatarIndex();
    }
  }
  for (engine::GameObject* each :
       {m_IntroPanel, m_LoginPanel, m_ProfilePanel, m_MainPanel, m_AboutUsPanel, m_ContactUsPanel,
        m_TutorialPanel, m_BattleSplashPanel, m_StatsPanel, m_ShopPanel, m_GameWaitingPanel,
        m_FriendPanel}) {
    Show(each, SameName(each, panel));
  }
}

void UIManager::M_ActivatePopup(engine::GameObject* popup) {
  Show(m_SettingsPopup, SameName(m_SettingsPopup, popup));
  Show(m_DailyBonusPanel, SameName(m_DailyBonusPanel, popup));
}

void UIManager::M_HideAllPopups() {
  Show(m_SettingsPopup, false);
  Show(m_DailyBonusPanel, false);
}

void UIManager::M_ShowPopUp(const std::string& message, std::function<void()> action) {
  if (m_UniPopupText) {
    m_UniPopupText->text = message;
  }
  if (m_UniOKButton) {
    m_UniOKButton->gameObject().SetActive(true);
    m_UniOKButton->onClick.RemoveAllListeners();
    m_UniOKButton->onClick.AddListener([this, action = std::move(action)] {
      if (menuSounds) {
        menuSounds->PlayBackSound();  // the popup's one way is out
      }
      action();
    });
  }
  Show(m_UniPopupGO, true);
  if (m_UniOKButton) {
    m_UniOKButton->Select();  // Return answers the popup
  }
}

void UIManager::M_HidePopUp() {
  if (m_UniOKButton) {
    m_UniOKButton->onClick.RemoveAllListeners();
  }
  Show(m_UniPopupGO, false);
}

void UIManager::M_UpdatePlayerInfo(bool login) {
  auto& prefs = engine().prefs();
  engine::ScrollSnap* last = engine::ScrollSnap::lastStarted();
  if (login && m_PlayerNameIF_Login && !m_PlayerNameIF_Login->text().empty()) {
    const int page = last ? CheckedAvatarIndex(last->CurrentPage()) : 0;
    PlayerManager::M_SetPlayerInfo(m_PlayerNameIF_Login->text(), static_cast<std::uint8_t>(page));
    M_ActivatePanel(m_MainPanel);
    engine::Log::Debug(" in update player  info " + std::to_string(page));
    if (last) {
      last->startingScreen = page;
      last->GoToScreen(page);
    }
    if (m_EditProfile_Scroller) {
      m_EditProfile_Scroller->startingScreen = page;
    }
    prefs.SetInt("MyCurrentPlayerIndex", page);
    return;
  }
  if (!m_PlayerNameIF_UpdateProfile || m_PlayerNameIF_UpdateProfile->text().empty()) {
    M_ShowPopUp("Please enter your name !", [this] { M_HidePopUp(); });
    return;
  }
  inAvatarSelectionUI = false;
  const int page =
      m_EditProfile_Scroller ? CheckedAvatarIndex(m_EditProfile_Scroller->CurrentPage()) : 0;
  PlayerManager::M_SetPlayerInfo(m_PlayerNameIF_UpdateProfile->text(),
                                 static_cast<std::uint8_t>(page));
  M_ActivatePanel(m_MainPanel);
  if (last) {
    last->startingScreen = CheckedAvatarIndex(last->CurrentPage());
    prefs.SetInt("MyCurrentPlayerIndex", CheckedAvatarIndex(last->CurrentPage()));
  } else {
    prefs.SetInt("MyCurrentPlayerIndex", page);
  }
}

void UIManager::M_InitPlayerInfo(const std::string& playerName, std::uint8_t avatarIndex) {
  const auto sprite = avatarIndex < m_PiecesSprite.size() ? m_PiecesSprite[avatarIndex] : nullptr;
  if (m_PlayerName_Home) {
    m_PlayerName_Home->text = playerName;
  }
  if (m_PlayerAvatar_Home) {
    m_PlayerAvatar_Home->sprite = sprite;
  }
  if (m_PlayerName_Waiting[0]) {
    m_PlayerName_Waiting[0]->text = playerName;
  }
  if (m_PlayerAvatar_Waiting[0]) {
    m_PlayerAvatar_Waiting[0]->sprite = sprite;
  }
  if (m_PlayerNameIF_UpdateProfile) {
    m_PlayerNameIF_UpdateProfile->text(playerName);
  }
}

void UIManager::M_ResetAvatarSelection() {
  if (m_ProfileAvatarParent) {
    for (engine::Transform* child : m_ProfileAvatarParent->transform().children()) {
      child->localScale(engine::Vector3(1, 1, 1));
    }
  }
  inAvatarSelectionUI = false;
}

void UIManager::ShowCurrency(std::int32_t coins) {
  if (currencyUI) {
    currencyUI->text = std::to_string(coins);
  }
}
