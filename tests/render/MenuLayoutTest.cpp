// Every panel and popup of the menu as drawn at the sizes we ship, a window on
// its side and a phone held upright: nothing off the screen, no control on top
// of another, and every text inside its rect and clear of the other texts,
// controls and pictures. Texts are measured with the DejaVu fonts the
// renderer draws with, laid out exactly as it lays them out.
#include <imgui.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "LayoutCheck.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollSnap.h"
#include "frontend/FriendPanel.h"
#include "frontend/SavePlayerSettings.h"
#include "scenes/MenuSceneFixture.h"
#include "services/LeaderboardScreen.h"

namespace {

using engine::Rect;
using layout::Describe;

// The longest a player can make them: a name of sixteen letters, the biggest
// balance the packs make likely.
constexpr const char* kLongName = "Maximilian Brown";
// As many letters as the name above, but all of them wide ones in a proportional font, so it
// strains the width of a text far more.
constexpr const char* kWideName = "MMMMMMMMMMMMMMMM";

class MenuLayoutTest : public MenuSceneFixture, public ::testing::WithParamInterface<int> {
 protected:
  // context_ is declared before fonts_, so the ImGui context exists by the time the fonts member
  // is constructed.
  MenuLayoutTest() : context_(ImGui::CreateContext()) {}
  ~MenuLayoutTest() override { ImGui::DestroyContext(context_); }

  void SetUp() override {
    const bool upright = GetParam() == 1;
    size_ = upright ? engine::Vector2{720, 1280} : engine::Vector2{1280, 720};
    engine->SetScreenSize(size_);
    fonts_.Fit(size_.y, /*withText=*/true);
    ASSERT_TRUE(fonts_.haveDejaVu()) << "fonts-dejavu-core is missing";
    prefs->SetString("PLAYERDATA", std::string(kLongName) + ":2");
    prefs->SetString("logintime", "-8584035868854775808");
    prefs->SetInt("totalcoins", 1234567);
    prefs->SetString("PlayerOwnsPawn", "true");  // one card sold, one still for sale
    prefs->SetString("PlayerOwnsNoAds", "true");
    UIManager::m_SplashDisplayed() = true;
    OpenMenu();
    ui_ = UIManager::instance();
    ui_->M_HideAllPopups();
  }

  // Brings up one panel alone. Popups are hidden first, since one left open would be checked along
  // with the panel.
  void Show(engine::GameObject* panel) {
    ui_->M_HideAllPopups();
    ui_->M_ActivatePanel(panel);
    Run(1);  // lists glide to their pages
  }

  // Checks what is on the screen now; `what` names it in failures.
  void Check(const std::string& what) {
    layout::Check(*engine, fonts_, size_, what + (GetParam() == 1 ? ", upright" : ", on its side"));
  }

  // Fills the four texts of a purchase prompt, checks it and hides it again, so the next prompt is
  // not drawn over it. Taking the array by reference to exactly four entries makes a shorter list
  // fail to compile.
  void Prompt(engine::GameObject* prompt, engine::Text* counter, engine::Text* suffix,
              engine::Text* line1, engine::Text* line2, const char* const (&texts)[4]) {
    counter->text = texts[0];
    suffix->text = texts[1];
    line1->text = texts[2];
    line2->text = texts[3];
    prompt->SetActive(true);
    Check(std::string("the prompt ") + texts[2] + texts[3]);
    prompt->SetActive(false);
  }

  // Both tabs of the leaderboard, each loading, out of reach, empty and full
  // of the longest names and numbers.
  void CheckLeaderboard() {
    ui_->M_HideAllPopups();
    Show(ui_->m_MainPanel);
    auto& screen = *engine->Find("LeaderboardScreen")->GetComponent<LeaderboardScreen>();
    GamesService::Scores scores{true, 123456, {}, protocol::LeaderboardEntry{123456, kWideName, 0}};
    GamesService::Ratings ratings{
        true, 123456, {}, protocol::RatingEntry{123456, kWideName, 1500, 500, 0}};
    for (std::uint32_t i = 1; i <= 10; ++i) {
      scores.top.push_back({i, i % 2 ? kWideName : kLongName, 99999999});
      ratings.top.push_back({i, i % 2 ? kWideName : kLongName, 3210, i % 2 ? 350 : 45, 99999});
    }
    for (const auto tab : {LeaderboardScreen::Tab::Wins, LeaderboardScreen::Tab::Rating}) {
      const std::string name = tab == LeaderboardScreen::Tab::Wins ? "most wins" : "rating";
      screen.Show();
      screen.Open(tab);
      Check("the leaderboard's " + name + ", loading");
      const bool wins = tab == LeaderboardScreen::Tab::Wins;
      const auto fill = [&](bool ok, bool full) {
        if (wins) {
          GamesService::Scores s = full ? scores : GamesService::Scores{};
          s.ok = ok;
          screen.FillWins(s);
        } else {
          GamesService::Ratings r = full ? ratings : GamesService::Ratings{};
          r.ok = ok;
          screen.FillRatings(r);
        }
      };
      fill(false, false);
      Check("the leaderboard's " + name + ", out of reach");
      fill(true, false);
      Check("the leaderboard's " + name + ", empty");
      fill(true, true);
      Check("the leaderboard's " + name + ", full");
      screen.Hide();
    }
  }

  engine::Vector2 size_;
  ImGuiContext* context_;
  engine::Fonts fonts_;
  UIManager* ui_ = nullptr;
};

TEST_P(MenuLayoutTest, EveryPanelAndPopupFitsTheScreenWithNothingOnTopOfAnything) {
  Show(ui_->m_IntroPanel);
  Check("the intro");
  for (int page : {0, 3, 5}) {
    Show(ui_->m_LoginPanel);
    ui_->m_LoginAvatar_Scroller->GoToScreen(page);
    Run(1);
    Check("the first run, avatar " + std::to_string(page));
  }
  ui_->m_PlayerNameIF_Login->text(kWideName);
  ASSERT_NE(engine->Find("LoginNameNote"), nullptr);
  Check("the first run, the name full");
  ui_->m_PlayerNameIF_Login->text("");
  for (const char* name : {kLongName, kWideName}) {
    PlayerManager::M_SetPlayerInfo(name, 2);
    Show(ui_->m_MainPanel);
    Check(std::string("home for ") + name);
  }
  for (int page : {0, 2, 5}) {
    Show(ui_->m_ProfilePanel);
    ui_->m_EditProfile_Scroller->GoToScreen(page);
    Run(1);
    ASSERT_NE(engine->Find("ProfileNameNote"), nullptr) << "a full name";
    Check("the profile, avatar " + std::to_string(page));
  }
  Show(ui_->m_MainPanel);
  Press("ShopButton");
  Check("the shop");
  Show(ui_->m_StatsPanel);
  Check("the history, empty");
  for (int i = 0; i < 12; ++i) {
    UIManager::AddMatchIntoStat(i % 2 ? kWideName : "AI");
  }
  UIManager::UpdateLast("Draw");
  Show(ui_->m_MainPanel);
  Press("StatsButton");
  Check("the history, twelve matches");
  Show(ui_->m_TutorialPanel);
  for (int page = 1; page <= 6; ++page) {
    Check("the rules, page " + std::to_string(page));
    // Big enough to read on a phone: a square of the diagram about a
    // fingertip wide, whichever way the phone is held.
    const engine::GameObject* board = engine->Find("RulesBoard" + std::to_string(page));
    ASSERT_NE(board, nullptr);
    const engine::Rect drawn = board->GetComponent<engine::Widget>()->screenRect();
    EXPECT_GE(drawn.size.x * (1 - 2.0f / 40) / 8, 55) << "page " << page << ": " << Describe(drawn);
    Press("RulesNext");
  }
  Show(ui_->m_AboutUsPanel);
  Check("about");
  Show(ui_->m_ContactUsPanel);
  Check("contact");
  Show(ui_->m_BattleSplashPanel);
  Check("the battle splash");
  Show(ui_->m_GameWaitingPanel);
  ui_->m_PlayerName_Waiting[0]->text = kWideName;
  ui_->m_GameWaitingGO->SetActive(true);
  ui_->m_OpponentPlayerGO->SetActive(false);
  Check("the waiting room, searching");
  ui_->m_PlayerName_Waiting[1]->text = kWideName;
  ui_->M_ShowOpponentInfo();
  Check("the waiting room, an opponent found");
  ui_->m_OpponentPlayerGO->SetActive(false);
  ui_->M_ShowServiceUnreachable();
  ASSERT_NE(engine->Find("WaitingRetry"), nullptr);
  Check("the waiting room, no room service");

  // PLAY A FRIEND: choosing, with the field's note and the longest refusal,
  // then waiting with the widest code and the longest name come.
  Show(ui_->m_FriendPanel);
  FriendPanel& friends = *ui_->m_FriendView;
  friends.Open();
  friends.codeField->text("WMWMWM");
  friends.fieldNote->gameObject().SetActive(true);
  for (const auto why : {protocol::ErrorCode::UnknownCode, protocol::ErrorCode::TooManyGuesses,
                         protocol::ErrorCode::NoSeat}) {
    friends.ShowRefusal(why);
    Check("a friend's code refused: " + FriendPanel::RefusalText(why));
  }
  friends.ShowCode("WMWMWM");
  Check("a friend's room waiting");
  friends.ShowFriend(kWideName);
  Check("a friend's room, the friend come");

  Show(ui_->m_MainPanel);
  ui_->M_ActivatePopup(ui_->m_SettingsPopup);
  ui_->m_SettingsPopup->GetComponent<SavePlayerSettings>()->manipulateSettingsUI();
  Check("the settings");
  ui_->M_HideAllPopups();
  ui_->M_SetDailyBonus(100000);
  Check("the daily bonus");
  ui_->M_HideAllPopups();
  for (const char* message : {"Please enter your name !", "Try again, Play after sometime."}) {
    ui_->M_ShowPopUp(message, [] {});
    Check(std::string("the popup ") + message);
    ui_->M_HidePopUp();
  }
  const char* const bought[] = {"Giant", "Character", "PAYMENT SUCCESSFUL!", "YOU JUST BOUGHT "};
  const char* const failed[] = {"Park", "Environment", "PAYMENT FAILED!",
                                "Not enough coins to buy "};
  const char* const avatarFailed[] = {"", "", "PAYMENT FAILED!", "NOT ENOUGH COINS TO BUY"};
  for (const auto* texts : {&bought, &failed, &avatarFailed}) {
    Prompt(ui_->m_PurchasePrompt, ui_->promptCoinCounter, ui_->promptCoinCounterSuffix,
           ui_->prompLine1, ui_->prompLine2, *texts);
  }
  CheckLeaderboard();

  for (const HouseAdvert::Offer offer : {HouseAdvert::Offer::Park, HouseAdvert::Offer::NoAds}) {
    HouseAdvert& advert = HouseAdvert::Create(*engine, offer);
    Run(HouseAdvert::kCloseAfterSeconds + 0.1);  // CLOSE shows
    Check(offer == HouseAdvert::Offer::Park ? "the park's advert" : "the advert for no adverts");
    ASSERT_TRUE(advert.Close());
    Run(0.1);
  }
  const char* const pack[] = {"50000", "Coins", "PAYMENT SUCCESSFUL!", "YOU JUST BOUGHT "};
  const char* const noAds[] = {" NO ADS ", "In the future ", "PAYMENT SUCCESSFUL!",
                               "YOU WILL BE SHOWN "};
  for (const auto* texts : {&pack, &noAds}) {
    Prompt(ui_->m_PackPrompt, ui_->s_promptCoinCounter, ui_->s_promptCoinCounterSuffix,
           ui_->s_prompLine1, ui_->s_prompLine2, *texts);
  }
}

// A name too long for its row is cut on one line with an ellipsis, still
// large enough to read; a name that fits is shown whole.
TEST_P(MenuLayoutTest, ALongNameInTheHistoryStaysOnOneLine) {
  UIManager::AddMatchIntoStat("AI");
  UIManager::AddMatchIntoStat("Maximilian-Alexander von Hohenzollern-Sigmaringen");
  Show(ui_->m_MainPanel);
  Press("StatsButton");
  const auto shown = [&](const char* name) {
    const auto* text = engine->Find(name)->GetComponent<engine::Text>();
    const Rect r = text->screenRect();
    const engine::TextBlock block =
        engine::LayOutText(fonts_, *text, r, text->rootCanvas()->ScaleFactor(size_));
    EXPECT_EQ(block.lines, 1) << name;
    EXPECT_TRUE(block.fits) << name << " needs " << Describe(block.ink) << " in " << Describe(r);
    EXPECT_GE(block.size, 0.7f * 0.92f * text->fontSize * text->rootCanvas()->ScaleFactor(size_))
        << name << " shrinks past reading";
    return engine::ShownText(*text, block);
  };
  const std::string cut = shown("StatRow1Players");
  EXPECT_TRUE(cut.starts_with(std::string(kLongName) + " v/s Maximilian")) << cut;
  EXPECT_TRUE(cut.ends_with("\u2026")) << cut;
  EXPECT_LT(cut.size(), engine->Find("StatRow1Players")->GetComponent<engine::Text>()->text.size());
  EXPECT_EQ(shown("StatRow2Players"), std::string(kLongName) + " v/s AI");
}

// The replay's card and the match's panels and list beside it, with a long
// name, a long match and a message under the moves.
TEST_P(MenuLayoutTest, TheReplayFitsTheScreen) {
  UIManager::AddMatchIntoStat("Maximilian-Alexander von Hohenzollern-Sigmaringen");
  prefs->SetString("MOVELOG",
                   R"({"matches":[{"id":1,"moves":["d4d5","e7e6","b4c4","f8a3","d5d4"]}]})");
  Show(ui_->m_MainPanel);
  Press("StatsButton");
  Press("StatRow1");
  Run(4);  // the opponent's large avatar has faded
  ASSERT_EQ(engine->activeSceneName(), kReplayScene);
  Press("ReplayToEnd");
  Check("the replay at its end");
  // Where it stands, then why it stops there: a line of its own, then two.
  const auto* status = engine->Find("ReplayStatus")->GetComponent<engine::Text>();
  ASSERT_NE(status->text.find('\n'), std::string::npos);
  const engine::TextBlock block = engine::LayOutText(fonts_, *status, status->screenRect(),
                                                     status->rootCanvas()->ScaleFactor(size_));
  EXPECT_EQ(block.lines, 3) << status->text;
}

INSTANTIATE_TEST_SUITE_P(Sizes, MenuLayoutTest, ::testing::Values(0, 1),
                         [](const auto& p) { return p.param ? "Upright" : "OnItsSide"; });

}  // namespace
