// The menu as a player meets it: the first run, the profile, Play, the
// waiting room and the daily bonus, pressed at the controls' rects.
#include <gtest/gtest.h>

#include "MenuSceneFixture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Text.h"

namespace {

using MenuSceneTest = MenuSceneFixture;

// Panels are checked through this text alone, so the two failures get marker strings of their own:
// "<hidden>" when Find gives nothing, "<no text>" when the object carries no Text. Neither can be
// mistaken for a label that is shown but empty.
std::string TextOf(engine::Engine& e, const std::string& name) {
  engine::GameObject* o = e.Find(name);
  if (!o) {
    return "<hidden>";
  }
  auto* t = o->GetComponent<engine::Text>();
  return t ? t->text : "<no text>";
}

// Gives -1 when the list isn't found, which no expected page equals. A list that is found must
// carry a ScrollSnap, since its pointer is used unchecked.
int PageOf(engine::Engine& e, const std::string& list) {
  engine::GameObject* o = e.Find(list);
  return o ? o->GetComponent<engine::ScrollSnap>()->CurrentPage() : -1;
}

// A returning player, with today's bonus already collected.
void StoreProfile(engine::PrefStore& prefs, const std::string& profile, int avatar) {
  // The profile is stored as name, colon, avatar, and the avatar again under its own key; the two
  // may disagree, which the test of bad indices uses. No bonus day is written here, so a test that
  // opens the menu on this profile meets DailyBonusPanel and has to collect or close it before
  // using the home buttons, unless it stores kDailyBonusDayKey itself. Call it before OpenMenu.
  prefs.SetString("PLAYERDATA", profile);
  prefs.SetInt("MyCurrentPlayerIndex", avatar);
  prefs.SetString("logintime", "-8584035868854775808");
  prefs.SetInt("totalcoins", 1200);
}

TEST_F(MenuSceneTest, TheFirstRunAsksForANameThenTakesItWithTheChosenAvatar) {
  ASSERT_TRUE(engine->LoadScene(kMainScene));
  Run(0.1);
  EXPECT_TRUE(Shown("IntroPanel"));
  EXPECT_FALSE(Shown("LoginPanel"));
  for (const char* key :
       {"PlayerOwnsQueen", "PlayerOwnsKing", "PlayerOwnsBishop", "PlayerOwnsGiant",
        "PlayerOwnsPawn", "PlayerOwnsKnight", "PlayerOwnsPark"}) {
    // The keys must exist and be empty. The "absent" default keeps a missing key from passing as
    // an empty one in the next check.
    EXPECT_TRUE(prefs->HasKey(key)) << key;
    EXPECT_EQ(prefs->GetString(key, "absent"), "") << key;
  }
  EXPECT_EQ(prefs->GetString("PlayerOwnsNoAds"), "false");
  Run(3);
  EXPECT_FALSE(Shown("IntroPanel"));
  ASSERT_TRUE(Shown("LoginPanel"));

  Press("LoginConfirm");
  EXPECT_EQ(TextOf(*engine, "UniPopupText"), "Please enter your name !");
  EXPECT_TRUE(Shown("LoginPanel"));
  EXPECT_FALSE(prefs->HasKey("PLAYERDATA"));
  Press("UniOK");
  EXPECT_FALSE(Shown("UniPopup"));

  Press("LoginNameField");
  Type("Ann");
  Press("LoginNext");
  // Two steps on and one back from page 0 give page 1. The presses come with no pause between
  // them, so the page counted is the one being moved to, not where the glide has got to.
  Press("LoginNext");
  Press("LoginPrevious");
  EXPECT_EQ(PageOf(*engine, "LoginAvatars"), 1);
  Run(0.5);  // the pages glide to rest
  // A drag of most of a page to the left brings the next page in.
  const float page = 240 * 720.0f / 1080;
  // The page constant comes to 160, so this drag covers 112 and turns the page from 1 to 2, while
  // the later pull of 48 is too short to turn it back.
  DragAcross("LoginAvatars", -0.7f * page);
  EXPECT_EQ(PageOf(*engine, "LoginAvatars"), 2);
  DragAcross("LoginAvatars", 0.3f * page);
  EXPECT_EQ(PageOf(*engine, "LoginAvatars"), 2) << "a short pull falls back";
  Press("LoginConfirm");

  EXPECT_EQ(prefs->GetString("PLAYERDATA"), "Ann:2");
  EXPECT_EQ(prefs->GetInt("MyCurrentPlayerIndex"), 2);
  // The first run grants 1000 coins, and the label must agree with the stored balance.
  EXPECT_EQ(prefs->GetInt("totalcoins"), 1000);
  EXPECT_EQ(prefs->GetString("logintime").substr(0, 1), "-");
  ASSERT_TRUE(Shown("MainPanel"));
  EXPECT_FALSE(Shown("LoginPanel"));
  EXPECT_EQ(TextOf(*engine, "Name"), "Ann");
  EXPECT_EQ(TextOf(*engine, "Coins"), "1000");
}

TEST_F(MenuSceneTest, TheProfilePanelChangesTheNameAndAvatarButRefusesAnEmptyName) {
  StoreProfile(*prefs, "Ann:2", 2);
  // The King's key has to exist, even empty: without it the menu would take this for a first run
  // and write the ownership keys afresh, losing the Pawn's "true". The Pawn is page 2, and an
  // avatar not owned offers ProfileBuy in place of ProfileConfirm.
  prefs->SetString("PlayerOwnsKing", "");
  prefs->SetString("PlayerOwnsPawn", "true");
  // Today's bonus is taken already: the day the fixture's clock reads.
  const auto today =
      std::chrono::floor<std::chrono::days>(engine->Now().utc + engine->Now().utcOffset);
  // The day is a local one: the offset is added to UTC before rounding down, and the count of days
  // since the epoch is stored. Rounding UTC alone could name the neighbouring day near midnight.
  prefs->SetInt(UIManager::kDailyBonusDayKey, static_cast<int>(today.time_since_epoch().count()));
  OpenMenu();
  ASSERT_TRUE(Shown("MainPanel"));
  EXPECT_FALSE(Shown("DailyBonusPanel"));
  Press("ProfileButton");
  ASSERT_TRUE(Shown("Profile"));
  EXPECT_TRUE(UIManager::instance()->inAvatarSelectionUI);
  EXPECT_EQ(PageOf(*engine, "ProfileAvatars"), 2) << "it opens on the stored avatar";
  auto* field = engine->Find("ProfileNameField")->GetComponent<engine::InputField>();
  EXPECT_EQ(field->text(), "Ann");

  Press("ProfileNameField");
  for (int i = 0; i < 3; ++i) {
    Key("backspace");
  }
  EXPECT_EQ(field->text(), "");
  Press("ProfileConfirm");
  EXPECT_EQ(TextOf(*engine, "UniPopupText"), "Please enter your name !");
  EXPECT_EQ(prefs->GetString("PLAYERDATA"), "Ann:2") << "nothing stored";
  Press("UniOK");

  Press("ProfilePrevious");
  Press("ProfileNameField");
  // The colon in the name is deliberate. "Bo:b" with avatar 1 is stored as "Bo:b:1" and still
  // reads back as "Bo:b", so the name ends at the last colon, not the first.
  Type("Bo:b");
  Press("ProfileConfirm");
  EXPECT_EQ(prefs->GetString("PLAYERDATA"), "Bo:b:1");
  EXPECT_EQ(prefs->GetInt("MyCurrentPlayerIndex"), 1);
  EXPECT_EQ(prefs->GetInt("totalcoins"), 1200) << "no first-run coins again";
  ASSERT_TRUE(Shown("MainPanel"));
  EXPECT_EQ(TextOf(*engine, "Name"), "Bo:b");
  EXPECT_FALSE(UIManager::instance()->inAvatarSelectionUI);
}

// The valid indices are 0 to 5, so 6 is the first one past the end and -1 the first one before it.
// PLAYERDATA still says avatar 2 here, yet page 0 is expected: the chooser goes by
// MyCurrentPlayerIndex and doesn't fall back on the profile's suffix.
TEST_F(MenuSceneTest, StoredAvatarIndicesOutsideTheSixOpenTheFirstPage) {
  for (int stored : {6, -1, 255, 1 << 20}) {
    Reinstall();
    StoreProfile(*prefs, "Ann:2", stored);
    UIManager::m_SplashDisplayed() = true;
    OpenMenu();
    Press("DailyBonusCollect");
    Press("ProfileButton");
    EXPECT_EQ(PageOf(*engine, "ProfileAvatars"), 0) << stored;
  }
}

// What counts is whether the King's key is present, not its value. Had the first-run keys been
// written, the Pawn's "true" would be emptied and PlayerOwnsNoAds would exist.
TEST_F(MenuSceneTest, TheOwnershipKeysAreWrittenOnlyWhenTheKingsKeyIsAbsent) {
  prefs->SetString("PlayerOwnsKing", "");
  prefs->SetString("PlayerOwnsPawn", "true");
  OpenMenu();
  EXPECT_EQ(prefs->GetString("PlayerOwnsPawn"), "true") << "an empty key is no first run";
  EXPECT_FALSE(prefs->HasKey("PlayerOwnsNoAds"));
}

// Typing stops at sixteen letters (a letter is a character, whatever its
// bytes), and the field says so while it is full, on both name fields.
TEST_F(MenuSceneTest, ANameFieldSaysSoWhenItsSixteenLettersAreFull) {
  OpenMenu();
  Run(3);
  Press("LoginNameField");
  // Exactly sixteen characters with the space: 11 + 1 + 4. One backspace leaves fifteen, room for
  // a single letter, so the next input keeps its first letter and drops "son".
  Type("Bartholomew Smit");
  EXPECT_EQ(TextOf(*engine, "LoginNameNote"), "16 letters at most");
  Key("backspace");
  EXPECT_EQ(TextOf(*engine, "LoginNameNote"), "<hidden>");
  Type("\u00E9son");  // one letter of two bytes fills it
  EXPECT_EQ(engine->Find("LoginNameField")->GetComponent<engine::InputField>()->text(),
            "Bartholomew Smi\u00E9");
  EXPECT_EQ(TextOf(*engine, "LoginNameNote"), "16 letters at most");
  Press("LoginConfirm");
  EXPECT_EQ(prefs->GetString("PLAYERDATA"), "Bartholomew Smi\u00E9:0");

  Press("ProfileButton");
  // No key has been pressed in this field yet, so the note has to be worked out when the panel
  // opens and not just on typing.
  EXPECT_EQ(TextOf(*engine, "ProfileNameNote"), "16 letters at most")
      << "a full stored name, opened for editing";
  Press("ProfileNameField");
  Key("backspace");
  EXPECT_EQ(TextOf(*engine, "ProfileNameNote"), "<hidden>");
}

// The way to the match is timed from the press of Play: the computer appears after about 2 s, the
// splash by 4.1 s, and the game scene is loaded by 6.1 s. The runs stop on either side of the
// first step, at 1.8 s and 2.1 s, to pin its moment.
TEST_F(MenuSceneTest, OfflinePlayShowsTheComputerThenTheSplashThenTheMatchAndHomeComesBack) {
  StoreProfile(*prefs, "Ann:2", 2);
  OpenMenu();
  Press("DailyBonusCollect");
  ASSERT_TRUE(Shown("MainPanel"));
  Press("PlayButton");
  ASSERT_TRUE(Shown("GameWaitingPanel"));
  EXPECT_EQ(TextOf(*engine, "WaitingTimer"), "02:00");
  EXPECT_TRUE(Shown("Searching"));
  EXPECT_FALSE(Shown("OpponentGroup"));
  EXPECT_EQ(TextOf(*engine, "WaitingPlayerName"), "Ann");

  Run(1.8);
  EXPECT_FALSE(Shown("OpponentGroup"));
  EXPECT_FALSE(prefs->HasKey("STAT"));
  Run(0.3);
  ASSERT_TRUE(Shown("OpponentGroup"));
  EXPECT_FALSE(Shown("Searching"));
  EXPECT_EQ(TextOf(*engine, "WaitingOpponentName"), "AI");
  EXPECT_EQ(PlayerManager::m_OpponentPlayerAvatarIndex(), 1);
  EXPECT_EQ(TextOf(*engine, "WaitingTimer"), "01:58");

  Run(2);
  EXPECT_TRUE(Shown("BattleSplashPanel"));
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Over);
  EXPECT_FALSE(prefs->HasKey("STAT")) << "no match yet";
  Run(2);
  EXPECT_EQ(engine->activeSceneName(), kGameScene);
  EXPECT_EQ(ProjectManager::CurrentGameState(), GameState::Play);
  // The record is written as the match starts, already marked "lose". That is why the earlier
  // checks insist that STAT is absent: a record made in the waiting room would count a loss for a
  // match not yet begun.
  EXPECT_EQ(prefs->GetString("STAT"), R"({"_Match":[{"id":1,"opponent":"AI","result":"lose"}]})");
  Run(0.1);
  ASSERT_NE(GamePlayManager::instance(), nullptr);
  EXPECT_EQ(GamePlayManager::instance()->m_PlayerNamesText[1]->text, "AI");

  GamePlayManager::instance()->M_GoToHome();
  Run(0.1);
  EXPECT_EQ(engine->activeSceneName(), kMainScene);
  EXPECT_TRUE(Shown("MainPanel")) << "no intro after a match";
  EXPECT_FALSE(Shown("DailyBonusPanel")) << "collected today";
  // 1200 stored plus the bonus of 100 collected at the start; the match itself changed nothing in
  // the balance.
  EXPECT_EQ(TextOf(*engine, "Coins"), "1300");
}

TEST_F(MenuSceneTest, LeavingTheWaitingRoomOrTheSplashStopsTheWayToTheMatchAndCountsNoLoss) {
  const struct {
    // The times fall in the three stages: 1 s while searching, 2.5 s with the opponent shown, 5 s
    // on the splash. On the splash just Esc is tried.
    double after;  // seconds after PLAY
    bool escape;   // else EXIT
  } cases[] = {{1, false}, {1, true}, {2.5, false}, {2.5, true}, {5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.after) + (c.escape ? " s, Esc" : " s, EXIT"));
    Reinstall();
    StoreProfile(*prefs, "Ann:2", 2);
    OpenMenu();
    Press("DailyBonusCollect");
    Press("PlayButton");
    Run(c.after);
    if (c.escape) {
      Key("escape");
    } else {
      Press("WaitingExit");
    }
    ASSERT_TRUE(Shown("MainPanel"));
    // Longer than the whole way from Play to the match, so a step left pending after the exit
    // would have fired by now and loaded the game scene or written STAT.
    Run(8);
    EXPECT_EQ(engine->activeSceneName(), kMainScene);
    EXPECT_TRUE(Shown("MainPanel"));
    EXPECT_FALSE(prefs->HasKey("STAT")) << "a match never played is no loss";
  }
}

// Leaving must stop the old countdown, not merely hide it. If it lived on beside the new one, two
// ticks would land each second and ten seconds would read about 01:40 instead of 01:50. The extra
// 0.05 s keeps the checks clear of the tick itself.
TEST_F(MenuSceneTest, OneCountdownRunsEvenWhenPlayFollowsTheExitAtOnce) {
  StoreProfile(*prefs, "Ann:2", 2);
  OpenMenu();
  Press("DailyBonusCollect");
  Press("PlayOnlineButton");
  Run(1.05);
  EXPECT_EQ(TextOf(*engine, "WaitingTimer"), "01:59");
  Press("WaitingExit");
  Press("PlayOnlineButton");
  Run(10.05);
  EXPECT_EQ(TextOf(*engine, "WaitingTimer"), "01:50") << "one tick every half second";
  // Together with the 10.05 s before, this passes the full 120 s, so the room gives up and puts
  // its message over the waiting panel; OK then leads home.
  Run(111);
  EXPECT_EQ(TextOf(*engine, "WaitingTimer"), "00:00");
  EXPECT_EQ(TextOf(*engine, "UniPopupText"), "Try again, Play after sometime.");
  Press("UniOK");
  EXPECT_FALSE(Shown("UniPopup"));
  EXPECT_TRUE(Shown("MainPanel"));
}

TEST_F(MenuSceneTest, TheDailyBonusComesOnceALocalDay) {
  StoreProfile(*prefs, "Ann:2", 2);
  OpenMenu();
  ASSERT_TRUE(Shown("DailyBonusPanel"));
  EXPECT_EQ(TextOf(*engine, "DailyBonusAmount"), "100");
  Press("DailyBonusCollect");
  EXPECT_FALSE(Shown("DailyBonusPanel"));
  EXPECT_EQ(prefs->GetInt("totalcoins"), 1300);
  EXPECT_EQ(TextOf(*engine, "Coins"), "1300");

  OpenMenu();  // the menu again, the same day
  EXPECT_FALSE(Shown("DailyBonusPanel"));
  SetDay(1);
  OpenMenu();
  ASSERT_TRUE(Shown("DailyBonusPanel"));
  // Changed while the panel is already open, and 40 is what gets added: 1300 + 40. Collecting
  // therefore reads the stored amount at the press, not the one shown when the panel opened.
  prefs->SetInt("dailybonus", 40);
  Press("DailyBonusCollect");
  EXPECT_EQ(prefs->GetInt("totalcoins"), 1340);
  OpenMenu();
  EXPECT_FALSE(Shown("DailyBonusPanel"));
}

// The first collect stores 1300. With the stored amount then 0, the panel shows 25 but adds 0, so
// the label plays no part in the sum. The panel must still close.
TEST_F(MenuSceneTest, CollectingWithNoStoredAmountLeavesTheBalance) {
  StoreProfile(*prefs, "Ann:2", 2);
  UIManager::m_SplashDisplayed() = true;
  OpenMenu();
  Press("DailyBonusCollect");
  prefs->SetInt("dailybonus", 0);
  UIManager::instance()->M_SetDailyBonus(25);
  EXPECT_EQ(TextOf(*engine, "DailyBonusAmount"), "25") << "shown, not stored";
  Press("DailyBonusCollect");
  EXPECT_EQ(prefs->GetInt("totalcoins"), 1300);
  EXPECT_FALSE(Shown("DailyBonusPanel"));
}

// The panels take the place of home, so MainPanel has to be gone while one is open. The settings
// are checked apart because they lie over home instead.
TEST_F(MenuSceneTest, EachHomeButtonOpensItsPanelAndItsBackButtonReturns) {
  StoreProfile(*prefs, "Ann:2", 2);
  UIManager::m_SplashDisplayed() = true;
  OpenMenu();
  Press("DailyBonusCollect");
  struct Case {
    const char* button;
    const char* panel;
    const char* back;
  };
  for (const Case c :
       {Case{"ShopButton", "ShopPanel", "ShopBack"}, Case{"StatsButton", "StatsPanel", "StatsBack"},
        Case{"TutorialButton", "TutorialPanel", "TutorialBack"},
        Case{"AboutButton", "AboutUsPanel", "AboutBack"},
        Case{"ContactButton", "ContactUsPanel", "ContactBack"},
        Case{"ProfileButton", "Profile", "ProfileBack"}}) {
    Press(c.button);
    EXPECT_TRUE(Shown(c.panel)) << c.button;
    EXPECT_FALSE(Shown("MainPanel")) << c.button;
    Press(c.back);
    EXPECT_TRUE(Shown("MainPanel")) << c.back;
    EXPECT_FALSE(Shown(c.panel)) << c.back;
  }
  Press("SettingsButton");
  EXPECT_TRUE(Shown("SettingsPopup"));
  EXPECT_TRUE(Shown("MainPanel")) << "a popup leaves the panel under it";
  Press("SettingsClose");
  EXPECT_FALSE(Shown("SettingsPopup"));
}

}  // namespace

namespace {

TEST_F(MenuSceneTest, EscapeClosesWhatIsOnTopAndOtherwiseGoesHome) {
  StoreProfile(*prefs, "Ann:0", 0);
  UIManager::m_SplashDisplayed() = true;
  OpenMenu();
  ASSERT_TRUE(Shown("DailyBonusPanel"));
  // Esc takes the bonus panel away without adding the 100, and the home buttons pressed next
  // depend on its being gone.
  Key("escape");
  EXPECT_FALSE(Shown("DailyBonusPanel"));
  EXPECT_EQ(prefs->GetInt("totalcoins"), 1200) << "closing is no collecting";

  for (const char* opener : {"ShopButton", "StatsButton", "TutorialButton", "ProfileButton"}) {
    Press(opener);
    EXPECT_FALSE(Shown("MainPanel")) << opener;
    Key("escape");
    EXPECT_TRUE(Shown("MainPanel")) << opener;
  }
  Press("SettingsButton");
  Key("escape");
  EXPECT_FALSE(Shown("SettingsPopup"));

  Press("ProfileButton");
  Press("ProfileNameField");
  // Emptying "Ann" is the way to raise a message over the profile, giving two layers for Esc to
  // close one by one.
  for (int i = 0; i < 3; ++i) {
    Key("backspace");
  }
  Press("ProfileConfirm");
  ASSERT_TRUE(Shown("UniPopup"));
  Key("escape");
  EXPECT_FALSE(Shown("UniPopup"));
  EXPECT_TRUE(Shown("Profile")) << "one step back at a time";

  Key("escape");
  Press("PlayButton");
  Key("escape");
  EXPECT_TRUE(Shown("MainPanel"));
  // The match would be loaded within about 6 s of Play, so seven seconds show that Esc cancelled
  // it.
  Run(7);
  EXPECT_EQ(engine->activeSceneName(), kMainScene) << "leaving the room stops the match";
}

}  // namespace
