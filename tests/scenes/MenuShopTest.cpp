// Buying avatars from the profile's chooser and items from the shop, with the
// store's keys and the balance after each.
#include <gtest/gtest.h>

#include "MenuSceneFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Text.h"

namespace {

class MenuShopTest : public MenuSceneFixture {
 protected:
  // A returning player with `coins`, past the intro and today's bonus.
  void OpenWith(int coins) {
    prefs->SetString("PLAYERDATA", "Ann:0");
    prefs->SetString("logintime", "-8584035868854775808");
    prefs->SetInt("totalcoins", coins);
    UIManager::m_SplashDisplayed() = true;
    OpenMenu();
    Press("DailyBonusCollect");
    prefs->SetInt("totalcoins", coins);  // the bonus aside
    PlayerManager::currency() = coins;
  }
  std::string TextOf(const std::string& name) {
    engine::GameObject* o = engine->Find(name);
    return o ? o->GetComponent<engine::Text>()->text : "<hidden>";
  }
  std::vector<std::string> Prompt(const std::string& prompt) {
    return {TextOf(prompt + "Counter"), TextOf(prompt + "Suffix"), TextOf(prompt + "Line1"),
            TextOf(prompt + "Line2")};
  }
  void ToPage(int page) {
    for (int i = 0; i < page; ++i) {
      Press("ProfileNext");
    }
  }
};

TEST_F(MenuShopTest, TheChooserSellsAnAvatarForItsPriceAndMakesItTheProfiles) {
  OpenWith(1000);
  Press("ProfileButton");
  ToPage(2);
  EXPECT_EQ(TextOf("ProfileCost"), "150");
  EXPECT_FALSE(Shown("ProfileConfirm")) << "no SAVE for an avatar not owned";
  Press("ProfileBuy");
  EXPECT_EQ(prefs->GetInt("totalcoins"), 850);
  EXPECT_EQ(PlayerManager::currency(), 850);
  EXPECT_EQ(prefs->GetString("PlayerOwnsPawn"), "true");
  EXPECT_EQ(prefs->GetString("PLAYERDATA"), "Ann:2");
  EXPECT_EQ(prefs->GetInt("MyCurrentPlayerIndex"), 2);
  EXPECT_EQ(
      Prompt("PurchasePrompt"),
      (std::vector<std::string>{"Pawn", "Character", "PAYMENT SUCCESSFUL!", "YOU JUST BOUGHT "}));
  Press("PurchasePromptOK");
  EXPECT_TRUE(Shown("Profile"));
  EXPECT_EQ(engine->Find("ProfileAvatars")->GetComponent<engine::ScrollSnap>()->CurrentPage(), 2);
  EXPECT_TRUE(Shown("ProfileConfirm"));
  EXPECT_FALSE(Shown("ProfileBuy"));
  Press("ProfileBack");
  EXPECT_EQ(TextOf("Coins"), "850");
}

TEST_F(MenuShopTest, TheChooserRefusesAnAvatarThePlayerCannotAffordAndTakesTheLastCoins) {
  OpenWith(100);
  Press("ProfileButton");
  ToPage(2);
  Press("ProfileBuy");
  EXPECT_EQ(Prompt("PurchasePrompt"),
            (std::vector<std::string>{"", "", "PAYMENT FAILED!", "NOT ENOUGH COINS TO BUY"}));
  EXPECT_EQ(prefs->GetInt("totalcoins"), 100);
  EXPECT_EQ(prefs->GetString("PlayerOwnsPawn"), "");
  EXPECT_FALSE(engine->Find("ProfileBack")->GetComponent<engine::Button>()->interactable);
  Press("PurchasePromptOK");
  EXPECT_TRUE(engine->Find("ProfileBack")->GetComponent<engine::Button>()->interactable)
      << "closing the prompt frees the way back";

  prefs->SetInt("totalcoins", 1000);
  PlayerManager::currency() = 1000;
  ToPage(3);  // the Giant
  EXPECT_EQ(TextOf("ProfileCost"), "1000");
  Press("ProfileBuy");
  EXPECT_EQ(prefs->GetInt("totalcoins"), 0);
  EXPECT_EQ(prefs->GetString("PlayerOwnsGiant"), "true");
  EXPECT_EQ(prefs->GetString("PLAYERDATA"), "Ann:5");
}

TEST_F(MenuShopTest, TheParkIsBoughtOnlyWithEnoughCoinsAndStaysMarkedOwned) {
  OpenWith(999);
  Press("ShopButton");
  Press("ParkBuy");
  EXPECT_EQ(Prompt("PurchasePrompt"),
            (std::vector<std::string>{"Park", "Environment", "PAYMENT FAILED!",
                                      "Not enough coins to buy "}));
  EXPECT_EQ(prefs->GetInt("totalcoins"), 999);
  EXPECT_EQ(prefs->GetString("PlayerOwnsPark"), "");
  Press("PurchasePromptOK");

  prefs->SetInt("totalcoins", 1000);
  Press("ParkBuy");
  EXPECT_EQ(prefs->GetInt("totalcoins"), 0);
  EXPECT_EQ(prefs->GetString("PlayerOwnsPark"), "true");
  EXPECT_EQ(Prompt("PurchasePrompt")[2], "PAYMENT SUCCESSFUL!");
  Press("PurchasePromptOK");

  Press("ShopBack");
  Press("ShopButton");
  EXPECT_EQ(TextOf("ParkBuyLabel"), "Purchased");
  EXPECT_FALSE(engine->Find("ParkBuy")->GetComponent<engine::Button>()->interactable);
  EXPECT_FLOAT_EQ(engine->Find("Park")->GetComponent<engine::Image>()->color.a, 0.5f);
  EXPECT_FALSE(Shown("ParkAvailable"));
}

TEST_F(MenuShopTest, CoinPacksAreCreditedAndStoredAndNoAdsIsKept) {
  OpenWith(100);
  Press("ShopButton");
  Press("Coins1500Buy");
  EXPECT_EQ(prefs->GetInt("totalcoins"), 1600);
  EXPECT_EQ(Prompt("PackPrompt"),
            (std::vector<std::string>{"1500", "Coins", "PAYMENT SUCCESSFUL!", "YOU JUST BOUGHT "}));
  Press("PackPromptOK");
  Press("NoAdsBuy");
  EXPECT_EQ(prefs->GetString("PlayerOwnsNoAds"), "true");
  EXPECT_EQ(Prompt("PackPrompt"),
            (std::vector<std::string>{" NO ADS ", "In the future ", "PAYMENT SUCCESSFUL!",
                                      "YOU WILL BE SHOWN "}));
  Press("PackPromptOK");
  EXPECT_FALSE(engine->Find("NoAdsBuy")->GetComponent<engine::Button>()->interactable);
  EXPECT_EQ(prefs->GetInt("totalcoins"), 1600) << "removing adverts costs no coins";

  // A restart keeps what was bought.
  OpenMenu();
  EXPECT_EQ(TextOf("Coins"), "1600");
}

TEST_F(MenuShopTest, BoughtCoinsAreStoredAtOnce) {
  OpenWith(40);
  UIManager::instance()->addBoughtCoins(150);
  EXPECT_EQ(prefs->GetInt("totalcoins"), 190);
  EXPECT_EQ(TextOf("Coins"), "190");
  EXPECT_EQ(UIManager::instance()->promptCoinCounter->text, "150");
}

// What the shop shows besides the sale: the balance as it changes, the card of
// the avatar in use lit, and a sold card keeping its picture but not its coin.
TEST_F(MenuShopTest, TheShopShowsTheBalanceTheAvatarInUseAndWhatIsSold) {
  OpenWith(1000);
  UIManager::instance()->ShowCurrency(1000);  // the bonus set aside on the label too
  Press("ShopButton");
  EXPECT_EQ(TextOf("ShopCoins"), "1000");
  for (const char* card : {"Pawn", "Bishop", "Knight", "Giant"}) {
    EXPECT_FALSE(Shown(std::string(card) + "InUse")) << "the queen is in use, not " << card;
    EXPECT_TRUE(Shown(std::string(card) + "Available")) << card;
  }
  Press("Coins150Buy");
  EXPECT_EQ(TextOf("ShopCoins"), "1150") << "the balance follows a sale at once";
  Press("PackPromptOK");
  // A bought avatar becomes the profile's, which opens on it: back home and
  // into the shop again.
  Press("BishopBuy");
  Press("PurchasePromptOK");
  ASSERT_TRUE(Shown("Profile"));
  Press("ProfileBack");
  ASSERT_TRUE(Shown("MainPanel"));
  Press("ShopButton");
  EXPECT_EQ(TextOf("ShopCoins"), "650");
  EXPECT_TRUE(Shown("BishopInUse"));
  for (const char* card : {"Pawn", "Knight", "Giant"}) {
    EXPECT_FALSE(Shown(std::string(card) + "InUse")) << card;
  }
  EXPECT_TRUE(Shown("BishopPicture"));
  EXPECT_FALSE(Shown("BishopAvailable"));
  EXPECT_EQ(TextOf("BishopBuyLabel"), "Purchased");
}

}  // namespace
