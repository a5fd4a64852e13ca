#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Prefab.h"
#include "frontend/GameStat.h"
#include "match/MatchContext.h"
#include "services/ShopEntrance.h"

namespace engine {
class AudioSource;
class Button;
class Image;
class InputField;
class ScrollSnap;
class Selectable;
class Transform;
class Text;
struct Sprite;
}  // namespace engine
class FriendPanel;
class MiscSoundManager;

// The menu controller: which panel shows, the profile, the popups, the coins,
// and the start of a match from the Play button.
class UIManager : public engine::Behaviour, public ShopEntrance {
 public:
  static UIManager*& instance() { return MatchContext::Current().uiManager; }
  // The intro shows once per run of the application.
  static bool& m_SplashDisplayed() { return MatchContext::Current().m_SplashDisplayed; }
  // Where a match history that no longer parses is kept aside, once.
  static constexpr const char* kUnreadableStat = "STAT.unreadable";
  static constexpr float kWaitingSeconds = 120;
  static constexpr int kAvatarCount = 6;
  // The day of the last daily bonus collected, counted from 1970 in local time.
  static constexpr const char* kDailyBonusDayKey = "dailybonusday";
  // Offered once a local day when nothing stored says how much.
  static constexpr int kDefaultDailyBonus = 100;

  // Panels: exactly one shows at a time.
  engine::GameObject* m_IntroPanel = nullptr;
  engine::GameObject* m_LoginPanel = nullptr;
  engine::GameObject* m_ProfilePanel = nullptr;  // named "Profile"
  engine::GameObject* m_MainPanel = nullptr;
  engine::GameObject* m_AboutUsPanel = nullptr;
  engine::GameObject* m_ContactUsPanel = nullptr;
  engine::GameObject* m_TutorialPanel = nullptr;
  engine::GameObject* m_BattleSplashPanel = nullptr;
  engine::GameObject* m_StatsPanel = nullptr;
  engine::GameObject* m_ShopPanel = nullptr;
  engine::GameObject* m_GameWaitingPanel = nullptr;
  // PLAY A FRIEND: a room made or joined by its code.
  engine::GameObject* m_FriendPanel = nullptr;
  FriendPanel* m_FriendView = nullptr;

  // Popups over the panels.
  engine::GameObject* m_SettingsPopup = nullptr;
  engine::GameObject* m_DailyBonusPanel = nullptr;
  engine::Text* m_DailyBonusAmount = nullptr;
  engine::GameObject* m_UniPopupGO = nullptr;
  engine::Text* m_UniPopupText = nullptr;
  engine::Button* m_UniOKButton = nullptr;

  engine::InputField* m_PlayerNameIF_Login = nullptr;
  engine::InputField* m_PlayerNameIF_UpdateProfile = nullptr;
  engine::ScrollSnap* m_LoginAvatar_Scroller = nullptr;
  engine::ScrollSnap* m_EditProfile_Scroller = nullptr;
  engine::GameObject* m_ProfileAvatarParent = nullptr;
  bool inAvatarSelectionUI = false;

  engine::Text* m_PlayerName_Home = nullptr;
  engine::Image* m_PlayerAvatar_Home = nullptr;
  std::array<engine::Text*, 2> m_PlayerName_Waiting{};  // 0: the local player
  std::array<engine::Image*, 2> m_PlayerAvatar_Waiting{};
  engine::GameObject* m_GameWaitingGO = nullptr;
  engine::GameObject* m_OpponentPlayerGO = nullptr;
  // In the searching indicator's place when the room service cannot be
  // reached: a note and TRY AGAIN.
  engine::GameObject* m_ServiceUnreachableGO = nullptr;
  engine::Button* m_WaitingRetryButton = nullptr;
  engine::Text* currencyUI = nullptr;
  std::vector<std::shared_ptr<engine::Sprite>> m_PiecesSprite;  // by avatar index

  engine::Text* WaitingTimer = nullptr;
  float WaitingTime = kWaitingSeconds;
  bool IsFound = false;
  engine::AudioSource* BattleSoundSource = nullptr;
  // The menu's short sounds: Esc and the message popup's OK sound as going back.
  MiscSoundManager* menuSounds = nullptr;

  // The avatar chooser's price and buttons, and the purchase prompts.
  engine::Text* avatarCost = nullptr;
  engine::Button* buyButton = nullptr;
  engine::Button* submitButton = nullptr;
  engine::GameObject* coinsImage = nullptr;
  engine::Button* profileBackButton = nullptr;
  engine::Selectable* ParkToggle = nullptr;
  // Over the park choice while it is locked: says where to unlock it.
  engine::GameObject* m_ParkLockedNote = nullptr;
  engine::Text* promptCoinCounter = nullptr;
  engine::Text* promptCoinCounterSuffix = nullptr;
  engine::Text* prompLine1 = nullptr;
  engine::Text* prompLine2 = nullptr;
  engine::Text* s_promptCoinCounter = nullptr;
  engine::Text* s_promptCoinCounterSuffix = nullptr;
  engine::Text* s_prompLine1 = nullptr;
  engine::Text* s_prompLine2 = nullptr;
  // The prompts themselves, which the buy buttons open and their OK closes.
  engine::GameObject* m_PurchasePrompt = nullptr;
  engine::GameObject* m_PackPrompt = nullptr;
  // The shop's lists, marked afresh each time the shop opens.
  engine::Transform* m_ShopAvatarList = nullptr;
  engine::Transform* m_ShopPackList = nullptr;
  // The shop's own coin label, kept equal to currencyUI.
  engine::Text* m_ShopBalance = nullptr;
  // What the scene redraws on the shop's cards each time it opens.
  std::function<void()> onShopOpened;

  // The match history: rows are built only for the records in view, so a
  // long history scrolls as smoothly as a short one.
  GameStat GS;
  engine::Prefab StatRowTemplate;
  engine::Transform* StatParent = nullptr;
  engine::GameObject* StatNoDataText = nullptr;
  static constexpr int kStatRowsInView = 8;

  // The music switch's picture and its two looks.
  engine::Image* toggleSound = nullptr;
  std::shared_ptr<engine::Sprite> ToggleOn;
  std::shared_ptr<engine::Sprite> ToggleOff;

  void Awake() override;
  void LateUpdate() override;
  // Esc, the phone's back key: closes the popup on top, else goes home.
  void Update() override;
  void Start() override;
  void OnDestroy() override;
  // ShopEntrance, for the house advert; the home's SHOP opens it the same way.
  bool HasShop() const override { return m_ShopPanel != nullptr; }
  void OpenShop() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationFocus(bool focused) override;

  // Shows exactly this panel (matched by object name); popups stay as they are.
  void M_ActivatePanel(engine::GameObject* panel);
  void M_ActivatePopup(engine::GameObject* popup);
  void M_HideAllPopups();
  // The one-button message popup; its OK runs `action`, which should hide it.
  void M_ShowPopUp(const std::string& message, std::function<void()> action);
  void M_HidePopUp();

  // The start-up routine: the intro once a run, then home or the first run.
  void M_UpdateSession();
  // Confirms the profile: from the first-run panel (true) or the profile panel.
  void M_UpdatePlayerInfo(bool login);
  // Shows a profile on the home panel, the waiting room and the profile panel.
  void M_InitPlayerInfo(const std::string& playerName, std::uint8_t avatarIndex);
  void M_ResetAvatarSelection();

  void M_OnClickPlayBTN();
  void WaitingExitButton();
  // One tick of the waiting room's countdown; schedules the next while it runs.
  void StartWaitingTimer();
  void M_ShowOpponentInfo();
  // Online play found no room service: the search and its countdown stop,
  // and the waiting room offers to try again.
  void M_ShowServiceUnreachable();

  void M_SetDailyBonus(int dailybonus);
  void M_OnDailyBonusCollect();
  // Offers the daily bonus when none was collected on this local day.
  void OfferDailyBonus();

  // The shop: the chooser's price display and buy button, the shop list's buy
  // buttons and the marks of owned items.
  void ShowAvatarCost(int m_CurrentAvatarIndex);
  void BuyAvatar();
  void OnShopButtonPress();
  void M_UpdateShop(engine::Transform& itemList);
  void M_SetPurchasedCharacterInProfile(const std::string& CharacterName);
  void M_UpdatePlayerOnPurchase(int index);
  // Adds coins to the balance and stores it, as every change of the balance is.
  void addBoughtCoins(int value);

  // Settings: the park choice once the park is owned, and the music switch,
  // which stores the state it leaves ("false" when it mutes).
  void M_UpdateSettings();
  void ToggleSwitch();
  void Togggle_Button(engine::Image& _button);
  // Applies the stored music setting at the menu's start.
  void OnStartSetting(bool ismuted);

  // Rebuilds the history's rows from the store, newest first, scrolled to the top.
  void ShowState();
  // Shows the history panel as it is now, with match `matchId` in view when
  // it is one of its records, its rows taking the keys.
  void OpenHistory(int matchId = 0);
  // Watches match `matchId` again, move by move, on the board.
  void OpenReplay(int matchId);
  void AssignDataOnStart();
  // Scrolls the history by `rows` (positive: down, toward the oldest),
  // refilling the rows in view.
  void ScrollStats(int rows);
  int statFirstRow() const { return statFirst_; }

  // Appends a match to the history as a loss; the match's end updates it.
  static void AddMatchIntoStat(const std::string& opponent);
  // Sets the result of the newest match-history record. Works from any scene:
  // the history lives in the store.
  static void UpdateLast(const std::string& result);

  // Shows a coin balance in the coin label.
  void ShowCurrency(std::int32_t coins);
  // The countdown text for a number of seconds: minutes and seconds, "01:59".
  static std::string FormatWaitingTime(float seconds);
  // A stored avatar or page index, or 0 when it names no avatar.
  static int CheckedAvatarIndex(long long stored);

 private:
  // One step back for Esc below the message popup; false when there is none.
  bool EscapeStep();
  engine::Routine StartUpRoutine();
  // After the intro: home with a profile, else the first-run panel.
  void ShowFirstPanel();
  engine::Routine OfflineStartRoutine();
  void WriteFirstRunKeys();
  void ScheduleWaitingTick(std::uint64_t chain);
  int StoredAvatarIndex() const;
  void BuyShopItem(engine::GameObject& item);
  // Stores a new balance and shows it; false (and nothing changed) when the store refused.
  bool StoreBalance(long long coins);

  void FillStatRows();
  int statFirst_ = 0;

  // Each Play starts a new countdown chain; ticks of an older one stop.
  std::uint64_t waitingChain_ = 0;
  engine::RoutineHandle offlineStart_;
  engine::RoutineHandle startUp_;
};
