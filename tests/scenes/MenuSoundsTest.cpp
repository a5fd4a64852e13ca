// Each menu control sounds as what it does: Play, the ways back (Esc too),
// the choices, and a click for the rest; the music switch leaves them be.
#include <gtest/gtest.h>

#include <functional>

#include "MenuSceneFixture.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "frontend/gameMusic.h"

namespace {

class MenuSoundsTest : public MenuSceneFixture {};

TEST_F(MenuSoundsTest, EachControlPlaysTheSoundOfWhatItDoes) {
  prefs->SetString("PLAYERDATA", "Ann:0");
  prefs->SetString("logintime", "-8584035868854775808");
  UIManager::m_SplashDisplayed() = true;
  OpenMenu();
  auto* sounds = engine->Find("MenuSounds")->GetComponent<engine::AudioSource>();
  const struct {
    const char* what;
    std::function<void()> act;
    const char* heard;
  } steps[] = {
      {"collecting the bonus", [&] { Press("DailyBonusCollect"); }, "Audio/MenuClick"},
      {"opening the history", [&] { Press("StatsButton"); }, "Audio/MenuClick"},
      {"its back button", [&] { Press("StatsBack"); }, "Audio/Back"},
      {"opening the settings", [&] { Press("SettingsButton"); }, "Audio/MenuClick"},
      {"choosing a board", [&] { Press("WhiteBrownToggle"); }, "Audio/Select"},
      {"the note why the tavern keeps its board",
       [&] {
         Run(0.05);  // it comes up the frame after the choice sounded
         Press("UniOK");
       },
       "Audio/Back"},
      {"the music switch", [&] { Press("MusicSwitch"); }, "Audio/MenuClick"},
      {"closing the settings, music off", [&] { Press("SettingsClose"); }, "Audio/Back"},
      {"opening the shop", [&] { Press("ShopButton"); }, "Audio/MenuClick"},
      {"Esc out of it", [&] { Key("escape"); }, "Audio/Back"},
      {"opening the profile", [&] { Press("ProfileButton"); }, "Audio/MenuClick"},
      {"turning the chooser by its button", [&] { Press("ProfileNext"); }, "Audio/MenuClick"},
      {"the chooser at rest", [&] { Run(0.3); }, "Audio/Scroll"},
      {"an empty name refused",
       [&] {
         Press("ProfileNameField");
         for (int i = 0; i < 3; ++i) {
           Key("backspace");
         }
         Key("return");
         Press("ProfileConfirm");
       },
       "Audio/Select"},
      {"the message's OK", [&] { Press("UniOK"); }, "Audio/Back"},
      {"taking the avatar shown",
       [&] {
         Press("ProfilePrevious");
         Run(0.4);
         Press("ProfileNameField");
         Type("Bo");
         Key("return");
         Press("ProfileConfirm");
       },
       "Audio/Select"},
      {"Play", [&] { Press("PlayButton"); }, "Audio/Play"},
  };
  for (const auto& step : steps) {
    step.act();
    ASSERT_NE(sounds->clip(), nullptr) << step.what;
    EXPECT_EQ(sounds->clip()->name, step.heard) << step.what;
    EXPECT_TRUE(sounds->isPlaying()) << step.what;
  }
  EXPECT_TRUE(gameMusic::instance()->source()->mute()) << "the switch muted the music only";
  EXPECT_FALSE(sounds->mute());
}

TEST_F(MenuSoundsTest, TheFirstRunChooserScrollsAudiblyOnlyWhenTurned) {
  OpenMenu();
  ASSERT_TRUE(Shown("LoginPanel"));
  auto* sounds = engine->Find("MenuSounds")->GetComponent<engine::AudioSource>();
  const auto scrolls = [&] {
    return sounds->clip() && sounds->clip()->name == "Audio/Scroll" && sounds->isPlaying();
  };
  EXPECT_FALSE(scrolls()) << "opening on a page is no scroll";
  DragAcross("LoginAvatars", -0.7f * 240 * 720.0f / 1080);
  Run(0.3);
  EXPECT_TRUE(scrolls()) << "dragged to the next page";
  Run(0.5);
  Press("LoginPrevious");
  Run(0.3);
  EXPECT_TRUE(scrolls()) << "turned by its button";
}

}  // namespace
