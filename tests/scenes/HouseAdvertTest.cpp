// The house advert between a match and the menu, pressed through the event
// system's hit-testing as a player's finger would.
#include <string>
#include <vector>

#include "MenuSceneFixture.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "frontend/PlayerManager.h"
#include "match/GamePlayManager.h"
#include "services/AdvertService.h"
#include "services/AdvertSettings.h"
#include "services/Advertisement.h"
#include "services/HouseAdvert.h"

namespace {

class HouseAdvertTest : public MenuSceneFixture {
 protected:
  // A returning player, in a match begun from the menu.
  void PlayAMatch() {
    prefs->SetString("PLAYERDATA", "Ann:2");
    prefs->SetInt("MyCurrentPlayerIndex", 2);
    prefs->SetString("PlayerOwnsKing", "true");  // the first run's keys were written then
    OpenMenu();
    Press("DailyBonusCollect");
    Press("PlayButton");
    Run(6.2);
    ASSERT_EQ(engine->activeSceneName(), kGameScene);
  }

  // Ends the match through the game-over sequence and leaves it by the end
  // panel's button: "GameoverHome" after a loss, "Claim" after a win.
  void LeaveBy(const std::string& button) {
    if (button == "Claim") {
      PlayerManager::MyPlayerWins();
    } else {
      PlayerManager::OppositePlayerWins();
    }
    GamePlayManager::instance()->M_OnGameOver();
    Run(2.1);
    Press(button);
    Run(0.1);  // the menu starts
  }

  std::string TextOf(const std::string& name) const {
    engine::GameObject* o = engine->Find(name);
    auto* t = o ? o->GetComponent<engine::Text>() : nullptr;
    return t ? t->text : "<not shown>";
  }
  HouseAdvert* Advert() const {
    engine::GameObject* o = engine->Find("HouseAdvert");
    return o ? o->GetComponent<HouseAdvert>() : nullptr;
  }
};

TEST_F(HouseAdvertTest, LeavingAMatchShowsTheAdvertUnlessTheRemovalIsOwnedExactly) {
  const struct {
    const char* owns;  // null: never stored
    bool advert;
  } cases[] = {
      {nullptr, true}, {"false", true}, {"", true},      {"True", true},  {"TRUE", true},
      {"yes", true},   {"1", true},     {" true", true}, {"true ", true}, {"true", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.owns ? std::string("\"") + c.owns + "\"" : "absent");
    Reinstall();
    if (c.owns) {
      prefs->SetString("PlayerOwnsNoAds", c.owns);
    }
    PlayAMatch();
    LeaveBy("GameoverHome");
    EXPECT_EQ(engine->activeSceneName(), kMainScene);
    EXPECT_TRUE(Shown("MainPanel"));
    EXPECT_EQ(Shown("HouseAdvert"), c.advert);
    EXPECT_EQ(Advertisement::isShowing(), c.advert);
  }
}

TEST_F(HouseAdvertTest, ItIsPutUpInTheMatchAndSurvivesTheLoadOfTheMenu) {
  for (const char* button : {"GameoverHome", "Claim"}) {
    SCOPED_TRACE(button);
    Reinstall();
    PlayAMatch();
    if (std::string(button) == "Claim") {
      PlayerManager::MyPlayerWins();
    } else {
      PlayerManager::OppositePlayerWins();
    }
    GamePlayManager::instance()->M_OnGameOver();
    Run(2.1);
    GamePlayManager* match = GamePlayManager::instance();
    engine::GameObject* object = engine->Find(button);
    ASSERT_NE(object, nullptr);
    object->GetComponent<engine::Button>()->Click();
    // The menu is only asked for: the advert already lies over the match.
    EXPECT_EQ(engine->activeSceneName(), kGameScene);
    EXPECT_TRUE(Shown("HouseAdvert"));
    engine->Tick(kFrame);
    EXPECT_EQ(engine->activeSceneName(), kMainScene);
    EXPECT_NE(GamePlayManager::instance(), match);
    Run(0.5);
    EXPECT_TRUE(Shown("HouseAdvert"));
    EXPECT_TRUE(Shown("MainPanel"));
    EXPECT_EQ(engine->FindAll("HouseAdvert").size(), 1u);
  }
}

TEST_F(HouseAdvertTest, ItTakesEveryPressAndKeyUntilTheCountdownEndsThenClosesByButtonOrEscape) {
  for (const char* way : {"button", "escape"}) {
    SCOPED_TRACE(way);
    Reinstall();
    PlayAMatch();
    LeaveBy("GameoverHome");
    ASSERT_TRUE(Shown("HouseAdvert"));
    ASSERT_TRUE(Shown("ShopButton"));
    EXPECT_EQ(TextOf("HouseAdvertCountdown"), "Close in 5");
    EXPECT_FALSE(Shown("HouseAdvertClose"));

    // The menu beneath is out of reach: its buttons, the keyboard, the back key.
    Press("ShopButton");
    Press("SettingsButton");
    Key("escape");
    for (int i = 0; i < 3; ++i) {
      Key("tab");
      ASSERT_NE(engine->eventSystem().currentSelectedGameObject(), nullptr);
      EXPECT_EQ(engine->eventSystem().currentSelectedGameObject()->name, "HouseAdvertShop")
          << "the keyboard reaches the advert's own controls alone";
    }
    EXPECT_FALSE(Shown("ShopPanel"));
    EXPECT_FALSE(Shown("SettingsPopup"));
    EXPECT_TRUE(Shown("HouseAdvert")) << "Escape waits for the countdown";

    ASSERT_NE(Advert(), nullptr);
    Run(Advert()->secondsLeft() - 0.5);
    EXPECT_EQ(TextOf("HouseAdvertCountdown"), "Close in 1");
    EXPECT_FALSE(Shown("HouseAdvertClose"));
    Key("escape");
    EXPECT_TRUE(Shown("HouseAdvert"));
    Run(0.6);
    ASSERT_TRUE(Shown("HouseAdvertClose"));
    EXPECT_FALSE(Shown("HouseAdvertCountdown"));

    if (std::string(way) == "button") {
      Press("HouseAdvertClose");
    } else {
      Key("escape");
    }
    Run(0.1);
    EXPECT_FALSE(Shown("HouseAdvert"));
    EXPECT_FALSE(Advertisement::isShowing());
    EXPECT_TRUE(Shown("MainPanel")) << "the Escape that closed it went no further";
    Press("ShopButton");
    EXPECT_TRUE(Shown("ShopPanel")) << "the menu is the player's again";
  }
}

TEST_F(HouseAdvertTest, EscapeClosesTheAdvertAloneAndNotThePopupBeneath) {
  PlayAMatch();
  SetDay(1);  // a new day while playing: the bonus waits on the way home
  LeaveBy("GameoverHome");
  ASSERT_TRUE(Shown("DailyBonusPanel"));
  ASSERT_TRUE(Shown("HouseAdvert"));
  Run(HouseAdvert::kCloseAfterSeconds);
  Key("escape");
  EXPECT_FALSE(Shown("HouseAdvert"));
  EXPECT_TRUE(Shown("DailyBonusPanel"));
  Key("escape");
  EXPECT_FALSE(Shown("DailyBonusPanel")) << "the next Escape is the menu's";
}

TEST_F(HouseAdvertTest, ItOffersWhatThePlayerLacksAndItsButtonOpensTheShop) {
  PlayAMatch();
  LeaveBy("GameoverHome");
  ASSERT_NE(Advert(), nullptr);
  EXPECT_EQ(Advert()->offer(), HouseAdvert::Offer::Park);
  EXPECT_EQ(TextOf("HouseAdvertTitle"), "THE PARK");
  Press("HouseAdvertShop");
  EXPECT_FALSE(Shown("HouseAdvert")) << "the shop button needs no countdown";
  ASSERT_TRUE(Shown("ShopPanel"));
  // The shop opens as from home: the player's balance and avatar in use.
  ASSERT_GT(prefs->GetInt("totalcoins"), 0);
  EXPECT_EQ(TextOf("ShopCoins"), std::to_string(prefs->GetInt("totalcoins")));
  EXPECT_TRUE(Shown("PawnInUse"));

  // The next one offers the removal, and once the park is owned only that.
  Press("ShopBack");
  Press("PlayButton");
  Run(6.2);
  LeaveBy("GameoverHome");
  ASSERT_NE(Advert(), nullptr);
  EXPECT_EQ(Advert()->offer(), HouseAdvert::Offer::NoAds);
  EXPECT_EQ(TextOf("HouseAdvertTitle"), "NO MORE ADVERTS");
  prefs->SetString("PlayerOwnsPark", "true");
  for (int i = 0; i < 2; ++i) {
    Run(HouseAdvert::kCloseAfterSeconds);
    Press("HouseAdvertClose");
    Press("PlayButton");
    Run(6.2);
    LeaveBy("GameoverHome");
    ASSERT_NE(Advert(), nullptr);
    EXPECT_EQ(Advert()->offer(), HouseAdvert::Offer::NoAds);
  }
}

TEST_F(HouseAdvertTest, ItFitsTheScreenHeldEitherWay) {
  PlayAMatch();
  LeaveBy("GameoverHome");
  Run(HouseAdvert::kCloseAfterSeconds);  // the close button shows too
  for (const engine::Vector2 screen : {engine::Vector2{1280, 720}, engine::Vector2{720, 1280},
                                       engine::Vector2{2400, 1080}, engine::Vector2{1080, 2400}}) {
    SCOPED_TRACE(std::to_string(screen.x) + " x " + std::to_string(screen.y));
    engine->SetScreenSize(screen);
    Run(kFrame);
    const engine::Rect card =
        engine->Find("HouseAdvertCard")->GetComponent<engine::Widget>()->screenRect();
    EXPECT_GE(card.min.x, 0);
    EXPECT_GE(card.min.y, 0);
    EXPECT_LE(card.max().x, screen.x);
    EXPECT_LE(card.max().y, screen.y);
    for (const char* name :
         {"HouseAdvertPicture", "HouseAdvertTitle", "HouseAdvertText", "HouseAdvertPrice",
          "HouseAdvertShop", "HouseAdvertClose", "HouseAdvertBadge"}) {
      engine::GameObject* o = engine->Find(name);
      ASSERT_NE(o, nullptr) << name;
      const engine::Rect r = o->GetComponent<engine::Widget>()->screenRect();
      EXPECT_TRUE(card.Contains(r.min) && card.Contains(r.max())) << name << " lies on the card";
    }
  }
}

TEST_F(HouseAdvertTest, EveryMenuLoadStartsThePackageAgainHarmlessly) {
  engine::LogCapture log;
  PlayAMatch();
  LeaveBy("GameoverHome");
  EXPECT_EQ(engine->FindObjectsOfType<AdvertService>().size(), 1u);
  EXPECT_EQ(AdvertService::Of(*engine, false)->gameId, AdvertSettings::kDefaultGameId);
  EXPECT_TRUE(Shown("HouseAdvert"));
  std::vector<std::string> adverts;
  for (const std::string& line : log.Lines()) {
    if (line.find("advert") != std::string::npos) {
      adverts.push_back(line);
    }
  }
  EXPECT_EQ(adverts, std::vector<std::string>{"house advert shown: the park"})
      << "starting again on the menu's second load is quiet and changes nothing";
}

// A first run's first match, left by the door: the day's bonus waits under
// the advert, and once the advert is gone the menu's popups and buttons answer
// presses as ever (the bonus's COLLECT lies over SHOP and HISTORY, so a press
// there collects first).
TEST_F(HouseAdvertTest, TheMenuTakesPressesAgainOnceTheAdvertAfterALeftMatchCloses) {
  OpenMenu();
  Run(3);  // the intro
  Press("LoginNameField");
  Type("Ann");
  Press("LoginConfirm");
  Press("PlayButton");
  Run(6.5);
  ASSERT_EQ(engine->activeSceneName(), kGameScene);
  Press("LeaveButton");
  Press("LeaveConfirm");
  Run(0.1);
  ASSERT_TRUE(Shown("HouseAdvert"));
  Run(HouseAdvert::kCloseAfterSeconds);
  Press("HouseAdvertClose");
  Run(0.1);
  ASSERT_FALSE(Shown("HouseAdvert"));
  EXPECT_EQ(engine->eventSystem().modal(), nullptr);
  ASSERT_TRUE(Shown("DailyBonusPanel")) << "the first day's bonus, offered on the way home";
  const int coins = PlayerManager::currency();
  Press("StatsButton");
  EXPECT_EQ(PlayerManager::currency(), coins + 100) << "the press fell on COLLECT";
  EXPECT_FALSE(Shown("DailyBonusPanel"));
  Press("StatsButton");
  EXPECT_TRUE(Shown("StatsPanel")) << "the menu is the player's again";
  Press("StatsBack");
  Press("ShopButton");
  EXPECT_TRUE(Shown("ShopPanel"));
}

}  // namespace
