// The menu from the keyboard alone: each panel's Tab order (only what is on
// top, in reading order, Shift+Tab the other way round), Return on what a
// popup covers, and a player who never touches the mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "engine/AudioSource.h"
#include "engine/ui/Text.h"
#include "frontend/FriendPanel.h"
#include "frontend/gameMusic.h"

namespace {

using Names = std::vector<std::string>;

class MenuKeyboardTest : public MenuSceneFixture {
 protected:
  void OpenAsAnn() {
    prefs->SetString("PLAYERDATA", "Ann:0");
    prefs->SetString("logintime", "-8584035868854775808");
    UIManager::m_SplashDisplayed() = true;
    OpenMenu();
  }
  std::string Selected() {
    engine::GameObject* o = engine->eventSystem().currentSelectedGameObject();
    return o ? o->name : "<none>";
  }
  void Tab(bool back = false) {
    if (back) {
      feed->Key("left shift", true);
    }
    Key("tab");
    if (back) {
      feed->Key("left shift", false);
      engine->Tick(kFrame);
    }
  }
  // Tab (or Shift+Tab) once round, from the control after the selected one.
  Names TabRound(bool back = false) {
    Names names;
    for (int i = 0; i < 40; ++i) {
      Tab(back);
      if (!names.empty() && Selected() == names.front()) {
        break;
      }
      names.push_back(Selected());
    }
    return names;
  }
  // The round as it reads from its first control (the one top-left).
  Names RoundFrom(const std::string& first, bool back = false) {
    Names names = TabRound(back);
    const auto at = std::find(names.begin(), names.end(), first);
    EXPECT_NE(at, names.end()) << first;
    if (at != names.end()) {
      std::rotate(names.begin(), at, names.end());
    }
    return names;
  }
  // Tabs to the control NAME, as a player who reads the screen would.
  void TabTo(const std::string& name) {
    for (int i = 0; i < 40 && Selected() != name; ++i) {
      Tab();
    }
    ASSERT_EQ(Selected(), name) << "Tab never reaches it";
  }
  std::string TextOf(const std::string& name) {
    engine::GameObject* o = engine->Find(name);
    return o ? o->GetComponent<engine::Text>()->text : "<hidden>";
  }
};

TEST_F(MenuKeyboardTest, EachPanelTabsThroughItsOwnControlsInReadingOrder) {
  OpenAsAnn();
  const struct {
    const char* opened;
    std::function<void()> open;
    Names order;
  } panels[] = {
      {"the daily bonus over home", [] {}, {"DailyBonusCollect"}},
      {"home",
       [&] { Key("escape"); },
       {"Avatar", "PlayButton", "PlayOnlineButton", "PlayFriendButton", "PassAndPlayButton",
        "ProfileButton", "ShopButton", "StatsButton", "TutorialButton", "AboutButton",
        "ContactButton", "SettingsButton", "LeaderboardButton"}},
      {"the profile",
       [&] {
         TabTo("ProfileButton");
         Key("return");
       },
       {"ProfileBack", "ProfileNameField", "ProfilePrevious", "ProfileAvatars", "ProfileNext",
        "ProfileConfirm"}},
      {"the shop",
       [&] {
         Key("escape");
         TabTo("ShopButton");
         Key("return");
       },
       {"ShopBack", "PawnBuy", "BishopBuy", "KnightBuy", "GiantBuy", "ParkBuy", "Coins150Buy",
        "Coins500Buy", "Coins750Buy", "Coins1500Buy", "Coins5000Buy", "Coins25000Buy",
        "Coins50000Buy", "NoAdsBuy"}},
      {"the history",
       [&] {
         Key("escape");
         TabTo("StatsButton");
         Key("return");
       },
       {"StatsBack", "StatsUp", "StatRows", "StatsDown"}},
      {"the rules",
       [&] {
         Key("escape");
         TabTo("TutorialButton");
         Key("return");
       },
       {"TutorialBack", "RulesPrevious", "RulesNext"}},
      {"about",
       [&] {
         Key("escape");
         TabTo("AboutButton");
         Key("return");
       },
       {"AboutBack"}},
      {"the contact form",
       [&] {
         Key("escape");
         TabTo("ContactButton");
         Key("return");
       },
       {"ContactBack", "ContactSubject", "ContactMessage", "ContactSubmit"}},
      {"the settings, the park not yet bought",
       [&] {
         Key("escape");
         TabTo("SettingsButton");
         Key("return");
       },
       // The locked park's note stands in for it until the park is bought.
       {"TavernToggle", "ParkLocked", "BlackWhiteToggle", "WhiteBrownToggle", "QualityAutoToggle",
        "QualityHighToggle", "QualityFastToggle", "MusicSwitch", "OpponentPrevious", "OpponentNext",
        "AnimationNormalToggle", "AnimationFastToggle", "AnimationOffToggle", "SettingsClose"}},
      {"play a friend",
       [&] {
         Key("escape");
         TabTo("PlayFriendButton");
         Key("return");
       },
       {"FriendBack", "FriendCreate", "FriendCodeField", "FriendJoin"}},
      {"a friend's room waiting",
       [&] { UIManager::instance()->m_FriendView->ShowCode("K7M2PX"); },
       {"FriendBack", "FriendCopy"}},
      {"the waiting room",
       [&] {
         Key("escape");
         TabTo("PlayButton");
         Key("return");
       },
       {"WaitingExit"}},
  };
  for (const auto& panel : panels) {
    panel.open();
    SCOPED_TRACE(panel.opened);
    EXPECT_EQ(RoundFrom(panel.order.front()), panel.order);
    Names back = panel.order;
    std::reverse(back.begin() + 1, back.end());
    EXPECT_EQ(RoundFrom(panel.order.front(), true), back) << "Shift+Tab goes back";
  }
  Key("escape");
  EXPECT_TRUE(Shown("MainPanel"));
}

TEST_F(MenuKeyboardTest, ReturnOnAControlAPopupCoversSelectsWhatIsOnTopInstead) {
  prefs->SetInt("totalcoins", 1000);
  OpenAsAnn();
  Key("escape");
  TabTo("ShopButton");
  Key("return");
  TabTo("Coins150Buy");
  Key("return");
  ASSERT_TRUE(Shown("PackPrompt"));
  EXPECT_EQ(prefs->GetInt("totalcoins"), 1150);
  Key("return");  // the pack under the prompt is not bought again
  EXPECT_EQ(prefs->GetInt("totalcoins"), 1150);
  EXPECT_EQ(Selected(), "PackPromptOK") << "Return went to what is on top";
  EXPECT_EQ(TabRound(), Names{"PackPromptOK"});
  Key("return");
  EXPECT_FALSE(Shown("PackPrompt"));
  Key("return");
  EXPECT_EQ(Selected(), "ShopBack") << "the prompt gone, Return finds the shop's first control";
  EXPECT_EQ(prefs->GetInt("totalcoins"), 1150);
}

TEST_F(MenuKeyboardTest, EscOnTheBattleSplashLeavesBeforeTheMatchLoads) {
  OpenAsAnn();
  Key("escape");
  TabTo("PlayButton");
  Key("return");
  Run(4.5);
  ASSERT_TRUE(Shown("BattleSplashPanel"));
  Key("escape");
  EXPECT_TRUE(Shown("MainPanel"));
  Run(3);
  EXPECT_EQ(engine->activeSceneName(), kMainScene);
}

// The first-run profile, the Pawn bought, coins and the park bought, the park
// and no music chosen, an offline match started and left, and the history
// showing it: Tab, arrows, Return, typing and Esc only.
TEST_F(MenuKeyboardTest, APlayerWhoNeverTouchesTheMouseGetsThroughTheWholeMenu) {
  OpenMenu();
  ASSERT_TRUE(Shown("LoginPanel"));
  EXPECT_EQ(RoundFrom("LoginNameField"), (Names{"LoginNameField", "LoginPrevious", "LoginAvatars",
                                                "LoginNext", "LoginConfirm"}));
  TabTo("LoginNameField");
  Key("return");
  Type("Kim");
  Key("return");
  TabTo("LoginAvatars");
  Key("right");  // the King
  Run(0.5);
  TabTo("LoginConfirm");
  Key("return");
  ASSERT_TRUE(Shown("MainPanel"));
  EXPECT_EQ(prefs->GetString("PLAYERDATA"), "Kim:1");
  EXPECT_EQ(prefs->GetInt("totalcoins"), 1000);

  TabTo("ProfileButton");
  Key("return");
  TabTo("ProfileAvatars");
  Key("right");  // the Pawn
  Run(0.5);
  TabTo("ProfileBuy");
  Key("return");
  TabTo("PurchasePromptOK");
  Key("return");
  EXPECT_EQ(prefs->GetString("PlayerOwnsPawn"), "true");
  EXPECT_EQ(prefs->GetString("PLAYERDATA"), "Kim:2");
  EXPECT_EQ(prefs->GetInt("totalcoins"), 850);
  Key("escape");
  ASSERT_TRUE(Shown("MainPanel"));

  TabTo("ShopButton");
  Key("return");
  TabTo("Coins1500Buy");
  Key("return");
  TabTo("PackPromptOK");
  Key("return");
  TabTo("ParkBuy");
  Key("return");
  TabTo("PurchasePromptOK");
  Key("return");
  EXPECT_EQ(prefs->GetString("PlayerOwnsPark"), "true");
  EXPECT_EQ(prefs->GetInt("totalcoins"), 850 + 1500 - 1000);
  Key("escape");

  TabTo("SettingsButton");
  Key("return");
  TabTo("ParkToggle");
  Key("return");
  TabTo("MusicSwitch");
  Key("return");
  Key("escape");
  EXPECT_FALSE(Shown("SettingsPopup"));
  EXPECT_EQ(prefs->GetString("TableType"), "park");
  EXPECT_EQ(prefs->GetString("BoardType"), "whiteandbrown");
  EXPECT_EQ(prefs->GetString("isMusicOn"), "false");

  TabTo("PlayButton");
  Key("return");
  Run(6.2);
  ASSERT_EQ(engine->activeSceneName(), kGameScene);
  // The player leaves mid-match: the game is closed and started again.
  MatchContext::Current() = {};
  UIManager::m_SplashDisplayed() = false;
  ASSERT_TRUE(engine->LoadScene(kMainScene));
  Run(4);
  if (Shown("DailyBonusPanel")) {
    Key("escape");
  }
  TabTo("StatsButton");
  Key("return");
  EXPECT_EQ(TextOf("StatRow1Players"), "Kim v/s AI");
  EXPECT_EQ(TextOf("StatRow1Result"), "Loss");
  EXPECT_FALSE(Shown("StatRow2"));
  EXPECT_TRUE(gameMusic::instance()->source()->mute()) << "the music stays off";
}

}  // namespace
