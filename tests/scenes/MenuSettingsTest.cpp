// The settings popup's place and board, the park locked until bought, and the
// music switch across a match and a restart.
#include <gtest/gtest.h>

#include "MenuSceneFixture.h"
#include "engine/AudioSource.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "frontend/gameMusic.h"

namespace {

// Drives the settings popup through its controls and compares the toggles with the stored keys,
// then follows the music player through scene loads. A test may store odd values first, then calls
// OpenWith, which opens home with the bonus out of the way, and opens the popup before reading a
// toggle. Choices pass from one visit to the next through prefs, so a second OpenMenu shows
// whether they were really stored. Reinstall stands for a restart, and what should outlive it is
// carried over by hand.
class MenuSettingsTest : public MenuSceneFixture {
 protected:
  void OpenWith(int coins) {
    prefs->SetString("PLAYERDATA", "Ann:0");
    prefs->SetString("logintime", "-8584035868854775808");
    prefs->SetInt("totalcoins", coins);
    UIManager::m_SplashDisplayed() = true;
    OpenMenu();
    // Collecting clears the panel from home but also pays out, so OpenWith(0) leaves 100 coins,
    // still well short of the park's 1000.
    Press("DailyBonusCollect");
  }
  std::string TextOf(const std::string& name) {
    engine::GameObject* o = engine->Find(name);
    return o ? o->GetComponent<engine::Text>()->text : "<hidden>";
  }
  // The toggle has to be findable, so the settings must be open before this is asked; there is no
  // null check.
  bool On(const std::string& toggle) {
    return engine->Find(toggle)->GetComponent<engine::Toggle>()->isOn();
  }
  // Looked up anew at each call, so it reads whichever player is current after a scene load or
  // Reinstall. A reference kept from before a Reinstall could dangle.
  engine::AudioSource& Music() { return *gameMusic::instance()->source(); }
};

TEST_F(MenuSettingsTest, ThePlaceDecidesTheBoardAndBothAreStored) {
  OpenWith(0);
  Press("SettingsButton");
  // Nothing was stored beforehand: opening the settings has written the default place and its
  // board.
  EXPECT_EQ(prefs->GetString("TableType"), "tavern");
  EXPECT_EQ(prefs->GetString("BoardType"), "blackandwhite");
  EXPECT_TRUE(On("TavernToggle"));
  EXPECT_TRUE(On("BlackWhiteToggle"));
  EXPECT_FALSE(On("ParkToggle"));

  // The locked choices answer with the reason.
  Press("WhiteBrownToggle");
  EXPECT_EQ(prefs->GetString("BoardType"), "blackandwhite") << "the tavern keeps its board";
  EXPECT_TRUE(On("BlackWhiteToggle"));
  Run(0.05);  // the note comes up the frame after the choice sounded
  EXPECT_EQ(TextOf("UniPopupText"),
            "The board goes with the place: black and white in the tavern, white and brown in "
            "the park.");
  Press("UniOK");
  EXPECT_FALSE(Shown("UniPopup"));

  ASSERT_TRUE(Shown("ParkLocked"));
  Press("ParkToggle");
  EXPECT_EQ(prefs->GetString("TableType"), "tavern") << "the park is not bought";
  EXPECT_TRUE(On("TavernToggle"));
  EXPECT_EQ(TextOf("UniPopupText"),
            "The park is sold in the shop. Buy it there, then choose it here.");
  Key("escape");
  EXPECT_FALSE(Shown("UniPopup"));
  EXPECT_TRUE(Shown("SettingsPopup")) << "the note's Esc closes the note alone";
  Press("SettingsClose");

  // Bought, the park can be chosen at once, and its board comes with it.
  prefs->SetInt("totalcoins", 1000);
  // 1000 is exactly the park's price. The settings are closed and opened again around the
  // purchase, and the lock must be gone on that next opening.
  Press("ShopButton");
  Press("ParkBuy");
  Press("PurchasePromptOK");
  Press("ShopBack");
  Press("SettingsButton");
  EXPECT_FALSE(Shown("ParkLocked"));
  Press("ParkToggle");
  EXPECT_FALSE(Shown("UniPopup"));
  EXPECT_EQ(prefs->GetString("TableType"), "park");
  EXPECT_EQ(prefs->GetString("BoardType"), "whiteandbrown");
  EXPECT_TRUE(On("WhiteBrownToggle"));
  // Going back to the tavern must bring its board back too, or the pair stored would be one the
  // popup itself refuses.
  Press("TavernToggle");
  EXPECT_EQ(prefs->GetString("TableType"), "tavern");
  EXPECT_EQ(prefs->GetString("BoardType"), "blackandwhite");

  OpenMenu();  // a later visit: still usable
  Press("SettingsButton");
  Press("ParkToggle");
  EXPECT_EQ(prefs->GetString("TableType"), "park");
}

TEST_F(MenuSettingsTest, TheQualityChoiceIsStoredAndShownOnTheNextVisit) {
  OpenWith(0);
  Press("SettingsButton");
  EXPECT_TRUE(On("QualityAutoToggle")) << "nothing stored reads as auto";
  // Unlike the place and the board, which are written when the popup opens, the quality stays
  // unstored until chosen.
  EXPECT_FALSE(prefs->HasKey("RenderQuality")) << "looking stores nothing";
  Press("QualityFastToggle");
  EXPECT_EQ(prefs->GetString("RenderQuality"), "fast");
  EXPECT_FALSE(On("QualityAutoToggle"));
  Press("QualityHighToggle");
  EXPECT_EQ(prefs->GetString("RenderQuality"), "high");
  OpenMenu();
  Press("SettingsButton");
  EXPECT_TRUE(On("QualityHighToggle"));
  EXPECT_FALSE(On("QualityFastToggle"));
  prefs->SetString("RenderQuality", "ultra");  // from another version, say
  OpenMenu();
  Press("SettingsButton");
  EXPECT_TRUE(On("QualityAutoToggle"));
}

// Both values are set before the menu opens. Neither is kept or merely shown as the default: the
// stored strings themselves are replaced by a matching pair.
TEST_F(MenuSettingsTest, StoredLooksThatAreNoneOfTheChoicesBecomeTheTavern) {
  prefs->SetString("TableType", "moon");
  prefs->SetString("BoardType", "plaid");
  OpenWith(0);
  Press("SettingsButton");
  EXPECT_EQ(prefs->GetString("TableType"), "tavern");
  EXPECT_EQ(prefs->GetString("BoardType"), "blackandwhite");
}

TEST_F(MenuSettingsTest, TheMusicSwitchHoldsAcrossAMatchAndARestart) {
  OpenWith(0);
  gameMusic* player = gameMusic::instance();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(Music().isPlaying());
  EXPECT_FALSE(Music().mute());
  Press("SettingsButton");
  Press("MusicSwitch");
  EXPECT_TRUE(Music().mute());
  EXPECT_EQ(prefs->GetString("isMusicOn"), "false");
  Press("MusicSwitch");
  EXPECT_FALSE(Music().mute());
  EXPECT_EQ(prefs->GetString("isMusicOn"), "true");
  // The third press leaves the music off for the rest of the test. Off means muted, not stopped,
  // which is why isPlaying stays true beside mute in the match.
  Press("MusicSwitch");
  Press("SettingsClose");

  Press("PlayButton");
  // Just past the 6 s or so that the way from Play to the match takes.
  Run(6.2);
  ASSERT_EQ(engine->activeSceneName(), kGameScene);
  EXPECT_EQ(gameMusic::instance(), player) << "the one player lives through the load";
  EXPECT_TRUE(Music().isPlaying());
  EXPECT_TRUE(Music().mute());
  // The match plays its place's tune on that same player, so it stays muted.
  EXPECT_EQ(GamePlayManager::instance()->mainMusic, &Music());
  EXPECT_EQ(Music().clip(), GamePlayManager::instance()->tavernMusic);
  // Each menu scene load could bring a second Music object, so the count is checked in the match
  // and again at home, where the extra one must have gone and the first player, with its mute,
  // must be the one kept.
  EXPECT_EQ(engine->FindAll("Music").size(), 1u);
  GamePlayManager::instance()->M_GoToHome();
  Run(0.2);
  EXPECT_EQ(gameMusic::instance(), player) << "the menu's copy went";
  EXPECT_EQ(engine->FindAll("Music").size(), 1u);
  EXPECT_TRUE(Music().mute());

  // A restart: a new run reads the stored choice.
  const auto stored = prefs->GetString("isMusicOn");
  Reinstall();
  // Put back before OpenWith, so the stored choice is there when the menu opens and starts its
  // music.
  prefs->SetString("isMusicOn", stored);
  OpenWith(0);
  ASSERT_NE(gameMusic::instance(), nullptr);
  EXPECT_TRUE(Music().mute()) << "muted before the restart, muted after";
  Press("SettingsButton");
  Press("MusicSwitch");
  EXPECT_FALSE(Music().mute());
  EXPECT_EQ(prefs->GetString("isMusicOn"), "true");
}

}  // namespace

namespace {

TEST_F(MenuSettingsTest, TheChooserClicksOncePerPageItComesToRestOn) {
  OpenWith(0);
  auto* sounds = engine->Find("MenuSounds")->GetComponent<engine::AudioSource>();
  Press("ProfileButton");
  Run(0.1);
  const auto scrolls = [&] {
    return sounds->clip() && sounds->clip()->name == "Audio/Scroll" && sounds->isPlaying();
  };
  int heard = 0;
  for (int page = 0; page < 3; ++page) {
    // Waiting for silence first ties the sound heard below to this turn; a click still playing
    // from the last page would be counted again.
    Run(0.5);  // the last click has faded
    ASSERT_FALSE(scrolls());
    Press("ProfileNext");
    EXPECT_FALSE(scrolls()) << "the pages are still gliding";
    Run(0.3);
    heard += scrolls() ? 1 : 0;
  }
  EXPECT_EQ(heard, 3);
  Run(0.5);
  // Opening the chooser on its page and leaving at once must not leave a click pending that sounds
  // later on home.
  Press("ProfileBack");
  Press("ProfileButton");
  Press("ProfileBack");
  Run(0.5);
  engine::GameObject* home = engine->Find("MainPanel");
  ASSERT_NE(home, nullptr);
  EXPECT_FALSE(scrolls()) << "nothing scrolls on home";
}

}  // namespace
