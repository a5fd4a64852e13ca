#include "scenes/MainScenePanels.h"

#include <array>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/Layers.h"
#include "engine/PrefStore.h"
#include "engine/RenderQuality.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RowScroller.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "frontend/FriendPanel.h"
#include "frontend/OpponentChoice.h"
#include "frontend/PlayerManager.h"
#include "frontend/SavePlayerSettings.h"
#include "frontend/StatRow.h"
#include "frontend/UIManager.h"
#include "match/ProjectManager.h"
#include "presentation/AnimationSpeed.h"
#include "scenes/TutorialPanel.h"
#include "services/Emailer.h"

using engine::Color;

namespace menu {
namespace {

const Color kPanelColour = Color::FromBytes(40, 26, 18);
const Color kGold = Color::FromBytes(255, 204, 80);

engine::Text& Heading(engine::Engine& e, engine::GameObject& panel, const std::string& name,
                      const std::string& text) {
  auto& t = scenekit::Label(e, panel.transform(), name, {{0.5f, 0.5f}, {0, 400}, {1000, 120}}, text,
                            90, kGold);
  t.bold = true;
  return t;
}

// A label each line, top to bottom from `top`; names are NAME, NAME2, NAME3...
void Lines(engine::Engine& e, engine::GameObject& panel, const std::string& name,
           const std::vector<std::string>& lines, float top = 200, int size = 44) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string each = i == 0 ? name : name + std::to_string(i + 1);
    scenekit::Label(
        e, panel.transform(), each,
        {{0.5f, 0.5f}, {0, top - static_cast<float>(i) * (size * 1.8f)}, {1000, size * 1.6f}},
        lines[i], size);
  }
}

void BackButton(engine::Engine& e, engine::GameObject& panel, const std::string& name,
                UIManager& ui) {
  MenuButton(
      e, panel.transform(), name, kBackPlace, "BACK", [&ui] { ui.M_ActivatePanel(ui.m_MainPanel); },
      kBackColour);
}

// A shop item, stacked from the top so that none covers another: the title
// (first child), the buy button with the price (second child), the picture,
// and last the "available" marker, hidden once the item is owned. A
// coin-priced item's marker is the coin on its price tag, so an owned item
// keeps its picture and shows "Purchased" without a coin; a pack's marker is
// its picture.
// A sold card's "Purchased" sits in the middle of its button, where no coin is left.
void CentreSoldLabels(engine::Transform& list) {
  for (engine::Transform* card : list.children()) {
    const std::string& name = card->gameObject()->name;
    if (engine::GameObject* buy = card->gameObject()->FindChild(name + "Buy")) {
      if (auto* label = buy->GetComponentInChildren<engine::Text>();
          label && label->text == "Purchased") {
        label->anchoredPosition.x = 0;
      }
    }
  }
}

struct ShopCard {
  std::string name, tag, title, price;
  engine::Vector2 at, size;
  std::shared_ptr<engine::Sprite> picture;
  Color tint = Color::white;
};

void ShopItem(engine::Engine& e, engine::Transform& list, UIManager& ui, const ShopCard& c,
              engine::Text* balance) {
  auto& card = scenekit::Picture(e, list, c.name, {{0.5f, 0.5f}, c.at, c.size},
                                 Color::FromBytes(84, 56, 36));
  card.gameObject().tag = c.tag;
  scenekit::Label(e, card.transform(), c.name + "Title", {{0.5f, 1}, {0, -10}, {c.size.x - 10, 46}},
                  c.title, 34)
      .bold = true;
  const bool coins = c.tag == "Coins";
  const std::string tag = c.tag;
  auto& buy =
      MenuButton(e, card.transform(), c.name + "Buy", {{0.5f, 0}, {0, 14}, {c.size.x - 24, 60}},
                 c.price, [&ui, tag, balance] {
                   ui.OnShopButtonPress();
                   if (balance && ui.currencyUI) {
                     balance->text = ui.currencyUI->text;
                   }
                   CentreSoldLabels(*ui.m_ShopAvatarList);
                   (tag == "Coins" ? ui.m_PackPrompt : ui.m_PurchasePrompt)->SetActive(true);
                 });
  auto& picture = scenekit::Picture(
      e, card.transform(), c.name + (coins ? "Available" : "Picture"),
      {{0.5f, 0.5f}, {0, coins ? 6.0f : 12.0f}, {c.size.y * 0.4f, c.size.y * 0.4f}}, c.tint);
  picture.sprite = c.picture;
  picture.preserveAspect = true;
  if (c.tag == "Character") {
    // A glow round the avatar the player is using now; the shop lights it as it opens.
    auto& inUse = scenekit::Picture(e, card.transform(), c.name + "InUse",
                                    {{0.5f, 0.5f}, {0, 0}, c.size}, Color::FromBytes(255, 204, 80));
    inUse.sprite = scenekit::UiSprite("UI/Frame");
    inUse.gameObject().SetActive(false);
  }
  if (!coins) {
    // The coin on the price tag, left of the price.
    auto& coin = scenekit::Picture(e, card.transform(), c.name + "Available",
                                   {{0.5f, 0}, {-(c.size.x - 24) / 2 + 28, 26}, {36, 36}});
    coin.sprite = scenekit::UiSprite("Icons/Coin");
    buy.gameObject().GetComponentInChildren<engine::Text>()->anchoredPosition.x = 14;
  }
}

// Lights the shop card of the avatar the profile shows now, and only that one.
void ShowAvatarInUse(UIManager& ui) {
  static constexpr const char* kNames[] = {"Queen", "King", "Pawn", "Bishop", "Knight", "Giant"};
  const int index = PlayerManager::m_MyPlayerAvatarIndex();
  for (engine::Transform* card : ui.m_ShopAvatarList->children()) {
    const std::string& name = card->gameObject()->name;
    if (engine::GameObject* glow = card->gameObject()->FindChild(name + "InUse")) {
      glow->SetActive(index < static_cast<int>(std::size(kNames)) && name == kNames[index]);
    }
  }
}

// A tag under each avatar of the first-run chooser: what it costs in the shop.
void PriceTags(engine::Engine& e, engine::ScrollSnap& chooser) {
  static constexpr const char* kPrices[] = {"FREE", "FREE", "150", "500", "750", "1000"};
  int i = 0;
  for (engine::Transform* page : chooser.transform().children()) {
    if (i >= static_cast<int>(std::size(kPrices))) {
      break;
    }
    const std::string name = page->gameObject()->name + "Tag";
    auto& tag = scenekit::Picture(e, *page, name, {{0.5f, 0}, {0, -2}, {150, 40}},
                                  Color::FromBytes(20, 12, 8, 200));
    tag.pivot = {0.5f, 1};
    const bool free = i < 2;
    if (!free) {
      scenekit::Picture(e, tag.transform(), name + "Coin", {{0.5f, 0.5f}, {-44, 0}, {32, 32}})
          .sprite = scenekit::UiSprite("Icons/Coin");
    }
    scenekit::Label(e, tag.transform(), name + "Price",
                    {{0.5f, 0.5f}, {free ? 0.0f : 16.0f, 0}, {free ? 140.0f : 100.0f, 40}},
                    kPrices[i], 28, kGold)
        .bold = true;
    ++i;
  }
}

}  // namespace

void BuildContactForm(engine::Engine& e, engine::GameObject& panel) {
  // Everything keeps to the 1080-wide column, so the form fits a phone held upright;
  // each caption sits in the gap above its field.
  Lines(e, panel, "ContactText", {"Questions, ideas or a bug to report? Write to us."}, 290);
  const auto caption = [&](const char* name, const char* text, float y) {
    auto& label = scenekit::Label(e, panel.transform(), name, {{0.5f, 0.5f}, {0, y}, {1000, 50}},
                                  text, 40, kGold);
    label.alignment = engine::TextAlignment::MiddleLeft;
  };
  auto& mailer = panel.AddComponent<Emailer>();
  mailer.sendDirect = true;  // the form hands its mail to the mail application
  caption("ContactSubjectCaption", "Subject", 225);
  mailer.subjectField =
      &NameField(e, panel.transform(), "ContactSubject", {{0.5f, 0.5f}, {0, 150}, {1000, 90}});
  mailer.subjectField->placeholder = "What is it about?";
  mailer.subjectField->characterLimit(120);
  caption("ContactMessageCaption", "Message", 70);
  mailer.textData =
      &NameField(e, panel.transform(), "ContactMessage", {{0.5f, 0.5f}, {0, -95}, {1000, 260}});
  mailer.textData->placeholder = "Tell us what happened, or what you would like to see.";
  mailer.textData->characterLimit(4000);
  mailer.textData->multiLine = true;
  // Emailer adds the press's listener when it starts.
  mailer.btnSubmit = &MenuButton(e, panel.transform(), "ContactSubmit",
                                 {{0.5f, 0}, {0, 120}, {420, 130}}, "SEND", [] {});
}

constexpr const char* kParkLockedNote =
    "The park is sold in the shop. Buy it there, then choose it here.";
constexpr const char* kBoardFollowsPlace =
    "The board goes with the place: black and white in the tavern, white and brown in the park.";

void BuildSettingsChoices(engine::Engine& e, engine::GameObject& popup, UIManager& ui) {
  auto& settings = popup.AddComponent<SavePlayerSettings>();
  const auto row = [&](const char* name, const char* caption, float y) -> engine::Transform& {
    auto& group = e.CreateObject(name, &popup.transform());
    group.AddComponent<engine::ToggleGroup>();
    auto& label = scenekit::Label(e, group.transform(), std::string(name) + "Caption",
                                  {{0.5f, 0.5f}, {-300, y}, {260, 90}}, caption, 44);
    label.alignment = engine::TextAlignment::MiddleLeft;
    return group.transform();
  };
  const auto choice = [&](engine::Transform& group, const char* name, const char* caption, float x,
                          float y) -> engine::Toggle& {
    auto& face = scenekit::Picture(e, group, name, {{0.5f, 0.5f}, {x, y}, {260, 100}},
                                   Color::FromBytes(110, 74, 48));
    face.raycastTarget = true;
    scenekit::Label(e, face.transform(), std::string(name) + "Label",
                    {{0.5f, 0.5f}, {0, 0}, {250, 100}}, caption, 28)
        .bold = true;
    auto& toggle = face.gameObject().AddComponent<engine::Toggle>();
    toggle.group(group.gameObject()->GetComponent<engine::ToggleGroup>());
    // Only the choice switched on stores: its partner switching off follows.
    toggle.onValueChanged.AddListener([&settings](bool on) {
      if (on) {
        settings.savePrefrence();
      }
    });
    return toggle;
  };
  auto& places = row("EnvironmentChoice", "Place", 287);
  settings.tavern = &choice(places, "TavernToggle", "TAVERN", 10, 287);
  settings.park = &choice(places, "ParkToggle", "PARK", 290, 287);
  settings.park->interactable = false;  // until the park is bought
  ui.ParkToggle = settings.park;
  // While the park is locked its face says where it is sold, and a press
  // says it in full.
  auto& locked = scenekit::Label(e, settings.park->transform(), "ParkLocked",
                                 {{0.5f, 0.5f}, {0, 0}, {250, 96}}, "IN THE SHOP", 20, kGold);
  locked.alignment = engine::TextAlignment::LowerCenter;
  locked.raycastTarget = true;
  locked.gameObject().AddComponent<engine::Button>().onClick.AddListener(
      [&ui] { ui.M_ShowPopUp(kParkLockedNote, [&ui] { ui.M_HidePopUp(); }); });
  ui.m_ParkLockedNote = &locked.gameObject();
  auto& boards = row("BoardChoice", "Board", 172);
  settings.black_white = &choice(boards, "BlackWhiteToggle", "BLACK/WHITE", 10, 172);
  settings.white_brown = &choice(boards, "WhiteBrownToggle", "WHITE/BROWN", 290, 172);
  // The board follows the place: a press on the other one says why it stays.
  for (engine::Toggle* board : {settings.black_white, settings.white_brown}) {
    board->onValueChanged.AddListener([&ui, board](bool on) {
      if (on && !board->isOn()) {
        // After this press has sounded as a choice.
        ui.Invoke([&ui] { ui.M_ShowPopUp(kBoardFollowsPlace, [&ui] { ui.M_HidePopUp(); }); }, 0);
      }
    });
  }

  // How the world is drawn: stored under a key of the desktop game's own,
  // which the backend reads every frame.
  const auto threeWay = [&](const char* rowName, const char* caption, float y,
                            const std::array<const char*, 3>& names,
                            const std::array<const char*, 3>& captions, std::size_t on,
                            std::function<void(std::size_t)> store) {
    auto& group = row(rowName, caption, y);
    const float xs[] = {-35, 150, 335};
    for (std::size_t i = 0; i < names.size(); ++i) {
      auto& face = scenekit::Picture(e, group, names[i], {{0.5f, 0.5f}, {xs[i], y}, {170, 100}},
                                     Color::FromBytes(110, 74, 48));
      face.raycastTarget = true;
      scenekit::Label(e, face.transform(), std::string(names[i]) + "Label",
                      {{0.5f, 0.5f}, {0, 0}, {160, 100}}, captions[i], 28)
          .bold = true;
      auto& toggle = face.gameObject().AddComponent<engine::Toggle>();
      toggle.group(group.gameObject()->GetComponent<engine::ToggleGroup>());
      toggle.SetIsOnWithoutNotify(on == i);
      toggle.onValueChanged.AddListener([store, i](bool chosen) {
        if (chosen) {
          store(i);
        }
      });
    }
  };
  const auto stored = [&](std::string_view key) {
    return e.hasPrefs() ? e.prefs().GetString(key) : std::string();
  };
  const auto storeUnder = [&e](std::string_view key, const std::string_view* names) {
    return [&e, key, names](std::size_t i) {
      if (e.hasPrefs()) {
        e.prefs().SetString(key, names[i]);
      }
    };
  };
  threeWay(
      "QualityChoice", "Quality", 57,
      {"QualityAutoToggle", "QualityHighToggle", "QualityFastToggle"}, {"AUTO", "HIGH", "FAST"},
      static_cast<std::size_t>(engine::RenderQualityFromName(stored(engine::kRenderQualityKey))),
      storeUnder(engine::kRenderQualityKey, engine::kRenderQualityNames));

  auto& music = scenekit::Label(e, popup.transform(), "MusicCaption",
                                {{0.5f, 0.5f}, {-300, -58}, {260, 90}}, "Music", 44);
  music.alignment = engine::TextAlignment::MiddleLeft;
  ui.ToggleOn = scenekit::UiSprite("UI/SwitchOn");
  ui.ToggleOff = scenekit::UiSprite("UI/SwitchOff");
  // A note while the music plays, struck through while it is muted.
  auto& sw = MenuButton(
      e, popup.transform(), "MusicSwitch", {{0.5f, 0.5f}, {-65, -58}, {110, 110}}, "",
      [&ui] {
        ui.ToggleSwitch();
        ui.Togggle_Button(*ui.toggleSound);
      },
      Color::white);
  ui.toggleSound = sw.gameObject().GetComponent<engine::Image>();
  ui.toggleSound->sprite = ui.ToggleOn;

  // The offline opponent: Classic or a level, stepped with the arrows.
  auto& opponent = scenekit::Label(e, popup.transform(), "OpponentCaption",
                                   {{0.5f, 0.5f}, {-300, -173}, {260, 90}}, "Opponent", 44);
  opponent.alignment = engine::TextAlignment::MiddleLeft;
  auto& picker = popup.AddComponent<OpponentChoice>();
  picker.label = &scenekit::Label(e, popup.transform(), "OpponentLabel",
                                  {{0.5f, 0.5f}, {150, -173}, {300, 90}}, "Classic", 40, kGold);
  picker.label->bold = true;
  MenuButton(e, popup.transform(), "OpponentPrevious", {{0.5f, 0.5f}, {-50, -173}, {90, 90}}, "<",
             [&picker] { picker.Step(-1); });
  MenuButton(e, popup.transform(), "OpponentNext", {{0.5f, 0.5f}, {350, -173}, {90, 90}}, ">",
             [&picker] { picker.Step(+1); });

  // How fast the pieces move; the next match's pieces read it.
  threeWay("AnimationChoice", "Animation", -288,
           {"AnimationNormalToggle", "AnimationFastToggle", "AnimationOffToggle"},
           {"NORMAL", "FAST", "OFF"},
           static_cast<std::size_t>(AnimationSpeedFromName(stored(kAnimationSpeedKey))),
           storeUnder(kAnimationSpeedKey, kAnimationSpeedNames));
}

void BuildShopLists(engine::Engine& e, engine::GameObject& shop, UIManager& ui,
                    engine::Text* balance) {
  auto& avatars = e.CreateObject("ShopAvatarList", &shop.transform());
  ui.m_ShopAvatarList = &avatars.transform();
  const struct {
    const char* name;
    const char* tag;
    const char* price;
    std::shared_ptr<engine::Sprite> picture;
  } items[] = {
      {"Pawn", "Character", "150", ui.m_PiecesSprite[2]},
      {"Bishop", "Character", "500", ui.m_PiecesSprite[3]},
      {"Knight", "Character", "750", ui.m_PiecesSprite[4]},
      {"Giant", "Character", "1,000", ui.m_PiecesSprite[5]},
      {"Park", "Level", "1,000", scenekit::UiSprite("Icons/Tree")},
  };
  // One row of five, then the packs in two rows of four: a phone's width.
  float x = -416;
  for (const auto& item : items) {
    const bool park = std::string(item.name) == "Park";
    ShopItem(e, avatars.transform(), ui,
             {item.name,
              item.tag,
              item.name,
              item.price,
              {x, 190},
              {196, 260},
              item.picture,
              park ? Color::FromBytes(120, 200, 110) : Color::white},
             balance);
    x += 208;
  }
  auto& packs = e.CreateObject("ShopPackList", &shop.transform());
  ui.m_ShopPackList = &packs.transform();
  const struct {
    const char* name;
    const char* label;
    const char* gives;
  } offers[] = {{"Coins150", "1.99", "+150"},      {"Coins500", "3.99", "+500"},
                {"Coins750", "4.99", "+750"},      {"Coins1500", "5.99", "+1500"},
                {"Coins5000", "11.99", "+5000"},   {"Coins25000", "21.99", "+25000"},
                {"Coins50000", "31.99", "+50000"}, {"NoAds", "2.99", "NO ADS"}};
  int i = 0;
  for (const auto& offer : offers) {
    const float px = -393.0f + 262.0f * static_cast<float>(i % 4);
    const float py = i < 4 ? -55.0f : -270.0f;
    ShopItem(e, packs.transform(), ui,
             {offer.name,
              "Coins",
              std::string("$") + offer.label,
              offer.gives,
              {px, py},
              {250, 200},
              // The removal of adverts shows what it buys, not coins.
              scenekit::UiSprite(std::string_view(offer.name) == "NoAds" ? "Adverts/NoAds"
                                                                         : "Icons/Coin")},
             balance);
    ++i;
  }
}

void BuildIntroAndProfilePanels(engine::Engine& e, engine::Transform& canvas, UIManager& ui) {
  auto& intro = Panel(e, canvas, "IntroPanel", Color::FromBytes(20, 12, 8));
  ui.m_IntroPanel = &intro;
  auto& title =
      scenekit::Label(e, intro.transform(), "IntroTitle", {{0.5f, 0.5f}, {0, 60}, {1040, 160}},
                      "CORNER CHESS 3D", 100, kGold);
  title.bold = true;
  scenekit::Label(e, intro.transform(), "IntroLine", {{0.5f, 0.5f}, {0, -80}, {1000, 80}},
                  "Two armies, two corners, one board", 48);

  auto& login = Panel(e, canvas, "LoginPanel", kPanelColour);
  ui.m_LoginPanel = &login;
  Heading(e, login, "LoginTitle", "WELCOME");
  scenekit::Label(e, login.transform(), "LoginPrompt", {{0.5f, 0.5f}, {0, 315}, {1000, 60}},
                  "Choose a name and an avatar", 44);
  ui.m_PlayerNameIF_Login =
      &NameField(e, login.transform(), "LoginNameField", {{0.5f, 0.5f}, {0, 225}, {800, 100}});
  ui.m_LoginAvatar_Scroller = &AvatarChooser(e, login.transform(), "Login", ui, -15);
  PriceTags(e, *ui.m_LoginAvatar_Scroller);
  MenuButton(e, login.transform(), "LoginConfirm", {{0.5f, 0.5f}, {0, -330}, {480, 130}}, "CONFIRM",
             [&ui] { ui.M_UpdatePlayerInfo(true); });

  auto& profile = Panel(e, canvas, "Profile", kPanelColour);
  ui.m_ProfilePanel = &profile;
  Heading(e, profile, "ProfileTitle", "PROFILE");
  ui.m_PlayerNameIF_UpdateProfile =
      &NameField(e, profile.transform(), "ProfileNameField", {{0.5f, 0.5f}, {0, 270}, {800, 100}});
  ui.m_EditProfile_Scroller = &AvatarChooser(e, profile.transform(), "Profile", ui, 25);
  ui.m_ProfileAvatarParent = &ui.m_EditProfile_Scroller->gameObject();
  ui.submitButton =
      &MenuButton(e, profile.transform(), "ProfileConfirm", {{0.5f, 0.5f}, {0, -330}, {480, 130}},
                  "SAVE", [&ui] { ui.M_UpdatePlayerInfo(false); });
  // In place of SAVE while the avatar shown is not owned: its price and BUY.
  ui.buyButton = &MenuButton(e, profile.transform(), "ProfileBuy",
                             {{0.5f, 0.5f}, {0, -330}, {480, 130}}, "BUY", [&ui] {
                               ui.BuyAvatar();
                               ui.m_PurchasePrompt->SetActive(true);
                             });
  auto& coin = scenekit::Picture(e, profile.transform(), "ProfileCostCoin",
                                 {{0.5f, 0.5f}, {-75, -200}, {64, 64}});
  coin.sprite = scenekit::UiSprite("Icons/Coin");
  ui.coinsImage = &coin.gameObject();
  ui.avatarCost = &scenekit::Label(e, profile.transform(), "ProfileCost",
                                   {{0.5f, 0.5f}, {45, -200}, {160, 80}}, "", 56, kGold);
  ui.avatarCost->alignment = engine::TextAlignment::MiddleLeft;
  ui.profileBackButton = &MenuButton(
      e, profile.transform(), "ProfileBack", kBackPlace, "BACK",
      [&ui] {
        ui.M_ResetAvatarSelection();
        ui.M_ActivatePanel(ui.m_MainPanel);
      },
      kBackColour);
}

void BuildHomePanel(engine::Engine& e, engine::Transform& canvas, UIManager& ui) {
  auto& home = Panel(e, canvas, "MainPanel", kPanelColour);
  ui.m_MainPanel = &home;
  // A top bar with the player on the left and the coins on the right; the
  // avatar opens the profile.
  auto& avatar = scenekit::Picture(e, home.transform(), "Avatar", {{0, 1}, {40, -40}, {150, 150}});
  avatar.sprite = ui.m_PiecesSprite[0];
  avatar.raycastTarget = true;
  avatar.gameObject().AddComponent<engine::Button>().onClick.AddListener(
      [&ui] { ui.M_ActivatePanel(ui.m_ProfilePanel); });
  ui.m_PlayerAvatar_Home = &avatar;
  auto& name =
      scenekit::Label(e, home.transform(), "Name", {{0, 1}, {210, -75}, {460, 80}}, "Guest", 44);
  name.alignment = engine::TextAlignment::MiddleLeft;
  name.bold = true;
  name.bestFit = true;  // sixteen letters of any name
  ui.m_PlayerName_Home = &name;
  auto& coins = scenekit::Label(e, home.transform(), "Coins", {{1, 1}, {-40, -75}, {190, 80}}, "0",
                                44, Color::FromBytes(255, 220, 120));
  coins.alignment = engine::TextAlignment::MiddleLeft;
  coins.bold = true;
  coins.bestFit = true;
  ui.currencyUI = &coins;
  scenekit::Picture(e, home.transform(), "CoinIcon", {{1, 1}, {-240, -79}, {72, 72}}).sprite =
      scenekit::UiSprite("Icons/Coin");
  auto& title = scenekit::Label(e, home.transform(), "Title", {{0.5f, 0.5f}, {0, 250}, {1040, 150}},
                                "CORNER CHESS 3D", 100, kGold);
  title.bold = true;

  MenuButton(
      e, home.transform(), "PlayButton", {{0.5f, 0.5f}, {0, 70}, {560, 150}}, "PLAY",
      [&ui] {
        if (ProjectManager::instance()) {
          ProjectManager::instance()->StartOfflineMatch();
        }
        ui.M_OnClickPlayBTN();
      },
      kButtonColour, "PlayLabel");
  // A row under PLAY for the other ways to play, as wide as the rows below it.
  MenuButton(
      e, home.transform(), "PlayOnlineButton", {{0.5f, 0.5f}, {-348, -75}, {330, 100}},
      "PLAY ONLINE",
      [&ui] {
        if (ProjectManager::instance()) {
          ProjectManager::instance()->m_GameType = GameType::Online;
        }
        ui.M_OnClickPlayBTN();
      },
      kButtonColour, "PlayOnlineLabel");
  // A friend's own room, met by its code.
  MenuButton(
      e, home.transform(), "PlayFriendButton", {{0.5f, 0.5f}, {0, -75}, {330, 100}},
      "PLAY A FRIEND",
      [&ui] {
        ui.M_ActivatePanel(ui.m_FriendPanel);
        if (ui.m_FriendView) {
          ui.m_FriendView->Open();
        }
      },
      kButtonColour, "PlayFriendLabel");
  // Two players on this device, taking turns.
  MenuButton(
      e, home.transform(), "PassAndPlayButton", {{0.5f, 0.5f}, {348, -75}, {330, 100}},
      "PASS AND PLAY",
      [&ui] {
        if (ProjectManager::instance()) {
          ProjectManager::instance()->StartPassAndPlay();
        }
        ui.M_OnClickPlayBTN();
      },
      kButtonColour, "PassAndPlayLabel");
  struct Entry {
    const char* name;
    const char* label;
    engine::GameObject** panel;
  };
  const Entry entries[] = {
      {"ProfileButton", "PROFILE", &ui.m_ProfilePanel},
      {"ShopButton", "SHOP", &ui.m_ShopPanel},
      {"StatsButton", "HISTORY", &ui.m_StatsPanel},
      {"TutorialButton", "RULES", &ui.m_TutorialPanel},
      {"AboutButton", "ABOUT", &ui.m_AboutUsPanel},
      {"ContactButton", "CONTACT", &ui.m_ContactUsPanel},
  };
  // Two rows under the PLAY buttons, narrow enough for a phone held upright: the panels,
  // then the settings popup.
  const auto place = [](int i) -> scenekit::Place {
    const int row = i < 4 ? 0 : 1;
    const float x = row == 0 ? -393.0f + 262.0f * static_cast<float>(i)
                             : -262.0f + 262.0f * static_cast<float>(i - 4);
    return {{0.5f, 0.5f}, {x, -190.0f - 120.0f * static_cast<float>(row)}, {240, 100}};
  };
  int slot = 0;
  for (const Entry& entry : entries) {
    engine::GameObject** panel = entry.panel;
    MenuButton(
        e, home.transform(), entry.name, place(slot++), entry.label,
        [&ui, panel] {
          if (*panel == ui.m_ShopPanel) {
            ui.OpenShop();
            return;
          }
          ui.M_ActivatePanel(*panel);
          if (*panel == ui.m_StatsPanel) {
            ui.OpenHistory();
          }
        },
        kBackColour);
  }
  MenuButton(
      e, home.transform(), "SettingsButton", place(slot), "SETTINGS",
      [&ui] {
        ui.M_ActivatePopup(ui.m_SettingsPopup);
        ui.M_UpdateSettings();
        ui.m_SettingsPopup->GetComponent<SavePlayerSettings>()->manipulateSettingsUI();
      },
      kBackColour);
}

void BuildInfoPanels(engine::Engine& e, engine::Transform& canvas, UIManager& ui) {
  auto& about = Panel(e, canvas, "AboutUsPanel", kPanelColour);
  ui.m_AboutUsPanel = &about;
  Heading(e, about, "AboutTitle", "ABOUT");
  auto& crest =
      scenekit::Picture(e, about.transform(), "AboutPicture", {{0.5f, 0.5f}, {0, 190}, {220, 220}});
  crest.sprite = ui.m_PiecesSprite[4];
  crest.preserveAspect = true;
  Lines(e, about, "AboutText",
        {"Corner Chess 3D is chess with a twist:", "the armies start in opposite corners.", "",
         "Play the computer offline, or another player online."},
        20);
  BackButton(e, about, "AboutBack", ui);

  auto& contact = Panel(e, canvas, "ContactUsPanel", kPanelColour);
  ui.m_ContactUsPanel = &contact;
  Heading(e, contact, "ContactTitle", "CONTACT");
  BuildContactForm(e, contact);
  BackButton(e, contact, "ContactBack", ui);

  BuildTutorialPanel(e, canvas, ui);

  auto& stats = Panel(e, canvas, "StatsPanel", kPanelColour);
  ui.m_StatsPanel = &stats;
  Heading(e, stats, "StatsTitle", "HISTORY");
  auto& header =
      scenekit::Picture(e, stats.transform(), "StatsHeader", {{0.5f, 0.5f}, {-70, 320}, {860, 64}},
                        Color::FromBytes(60, 38, 24));
  auto& matchCaption = scenekit::Label(e, header.transform(), "StatsHeaderMatch",
                                       {{0, 0.5f}, {40, 0}, {400, 56}}, "MATCH", 32, kGold);
  matchCaption.alignment = engine::TextAlignment::MiddleLeft;
  matchCaption.bold = true;
  auto& resultCaption = scenekit::Label(e, header.transform(), "StatsHeaderResult",
                                        {{1, 0.5f}, {-40, 0}, {240, 56}}, "RESULT", 32, kGold);
  resultCaption.alignment = engine::TextAlignment::MiddleRight;
  resultCaption.bold = true;
  Lines(e, stats, "NoHistory", {"No matches played yet."}, 100);
  ui.StatNoDataText = stats.FindChild("NoHistory");
  auto& rows = e.CreateObject("StatRows", &stats.transform());
  auto& area = rows.AddComponent<engine::Widget>();
  area.anchorMin = area.anchorMax = {0.5f, 0.5f};
  area.pivot = {0.5f, 1};
  area.anchoredPosition = {-70, 275};
  area.sizeDelta = {860, 88 * UIManager::kStatRowsInView};
  area.raycastTarget = true;  // a drag or the wheel anywhere over the rows scrolls them
  auto& scroller = rows.AddComponent<engine::RowScroller>();
  scroller.rowHeight = 88;  // a row and its gap
  scroller.pageRows = UIManager::kStatRowsInView;
  scroller.onScroll.AddListener([&ui](int by) { ui.ScrollStats(by); });
  ui.StatParent = &rows.transform();
  ui.StatRowTemplate = {
      "StatRow", [&e, &ui](engine::GameObject& row) {
        row.layer = engine::Layers::NameToLayer("UI");
        auto& face = row.AddComponent<engine::Image>();
        face.color = Color::FromBytes(84, 56, 36);
        face.raycastTarget = true;  // a tap watches the match again; a drag scrolls
        face.anchorMin = face.anchorMax = face.pivot = {0.5f, 1};
        face.sizeDelta = {860, 80};
        auto& stat = row.AddComponent<StatRow>();
        row.AddComponent<engine::Button>().onClick.AddListener(
            [&ui, &stat] { ui.OpenReplay(stat.matchId); });
        stat.PlayersName = &scenekit::Label(e, row.transform(), "Players",
                                            {{0, 0.5f}, {40, 0}, {560, 70}}, "", 40);
        stat.PlayersName->alignment = engine::TextAlignment::MiddleLeft;
        // Two names of sixteen letters shrink to fit; a longer one is cut.
        stat.PlayersName->bestFit = true;
        stat.PlayersName->singleLine = true;
        stat.PlayersName->raycastTarget = false;
        stat.PlayersName->pivot = {0, 0.5f};
        stat.winText = &scenekit::Label(e, row.transform(), "Result",
                                        {{1, 0.5f}, {-40, 0}, {200, 70}}, "", 40, kGold);
        stat.winText->alignment = engine::TextAlignment::MiddleRight;
        stat.winText->raycastTarget = false;
        stat.winText->pivot = {1, 0.5f};
      }};
  MenuButton(
      e, stats.transform(), "StatsUp", {{0.5f, 0.5f}, {440, 225}, {120, 120}}, "^",
      [&ui] { ui.ScrollStats(-UIManager::kStatRowsInView); }, kBackColour);
  MenuButton(
      e, stats.transform(), "StatsDown", {{0.5f, 0.5f}, {440, -365}, {120, 120}}, "v",
      [&ui] { ui.ScrollStats(UIManager::kStatRowsInView); }, kBackColour);
  BackButton(e, stats, "StatsBack", ui);

  auto& shop = Panel(e, canvas, "ShopPanel", kPanelColour);
  ui.m_ShopPanel = &shop;
  Heading(e, shop, "ShopTitle", "SHOP");
  BackButton(e, shop, "ShopBack", ui);
  // The balance, top right as at home; the home label's text is copied in
  // whenever the shop opens or sells.
  auto& balance = scenekit::Label(e, shop.transform(), "ShopCoins", {{1, 1}, {-40, -60}, {190, 80}},
                                  "0", 44, Color::FromBytes(255, 220, 120));
  balance.alignment = engine::TextAlignment::MiddleLeft;
  balance.bold = true;
  balance.bestFit = true;
  scenekit::Picture(e, shop.transform(), "ShopCoinIcon", {{1, 1}, {-240, -64}, {72, 72}}).sprite =
      scenekit::UiSprite("Icons/Coin");
  ui.m_ShopBalance = &balance;
  ui.onShopOpened = [&ui] {
    ShowAvatarInUse(ui);
    CentreSoldLabels(*ui.m_ShopAvatarList);
  };
  BuildShopLists(e, shop, ui, &balance);
}

void BuildWaitingPanels(engine::Engine& e, engine::Transform& canvas, UIManager& ui) {
  auto& battle = Panel(e, canvas, "BattleSplashPanel", Color::FromBytes(90, 20, 12));
  ui.m_BattleSplashPanel = &battle;
  scenekit::Picture(e, battle.transform(), "BattleFrame", {{0.5f, 0.5f}, {0, 0}, {900, 300}}, kGold)
      .sprite = scenekit::UiSprite("UI/Frame");
  auto& fight = scenekit::Label(e, battle.transform(), "BattleTitle",
                                {{0.5f, 0.5f}, {0, 10}, {860, 220}}, "BATTLE!", 170, kGold);
  fight.bold = true;
  scenekit::Label(e, battle.transform(), "BattleLine", {{0.5f, 0.5f}, {0, -230}, {1000, 70}},
                  "White moves first", 44);

  auto& waiting = Panel(e, canvas, "GameWaitingPanel", kPanelColour);
  ui.m_GameWaitingPanel = &waiting;
  Heading(e, waiting, "WaitingTitle", "WAITING ROOM");
  const char* sides[] = {"WaitingPlayer", "WaitingOpponent"};
  for (int i = 0; i < 2; ++i) {
    engine::Transform* parent = &waiting.transform();
    const float x = i == 0 ? -300.0f : 300.0f;
    if (i == 1) {
      auto& group = e.CreateObject("OpponentGroup", parent);
      ui.m_OpponentPlayerGO = &group;
      parent = &group.transform();
      group.SetActive(false);
    }
    auto& picture = scenekit::Picture(e, *parent, std::string(sides[i]) + "Avatar",
                                      {{0.5f, 0.5f}, {x, 90}, {280, 280}});
    picture.preserveAspect = true;
    picture.sprite = ui.m_PiecesSprite[0];
    ui.m_PlayerAvatar_Waiting[i] = &picture;
    ui.m_PlayerName_Waiting[i] = &scenekit::Label(e, *parent, std::string(sides[i]) + "Name",
                                                  {{0.5f, 0.5f}, {x, -90}, {440, 70}}, "", 46);
    ui.m_PlayerName_Waiting[i]->bold = true;
    ui.m_PlayerName_Waiting[i]->bestFit = true;
  }
  ui.m_GameWaitingGO = &scenekit::Label(e, waiting.transform(), "Searching",
                                        {{0.5f, 0.5f}, {300, 90}, {440, 80}}, "Searching...", 46)
                            .gameObject();
  auto& unreachable = e.CreateObject("ServiceUnreachable", &waiting.transform());
  ui.m_ServiceUnreachableGO = &unreachable;
  scenekit::Label(e, unreachable.transform(), "ServiceUnreachableText",
                  {{0.5f, 0.5f}, {300, 150}, {440, 130}}, "Could not reach the room service.", 40);
  ui.m_WaitingRetryButton =
      &MenuButton(e, unreachable.transform(), "WaitingRetry", {{0.5f, 0.5f}, {300, 10}, {360, 100}},
                  "TRY AGAIN", [&ui] { ui.M_OnClickPlayBTN(); });
  unreachable.SetActive(false);
  scenekit::Label(e, waiting.transform(), "Versus", {{0.5f, 0.5f}, {0, 90}, {140, 120}}, "VS", 80,
                  kGold)
      .bold = true;
  // The countdown, large on a plate of its own, then the way out.
  scenekit::Picture(e, waiting.transform(), "WaitingClock", {{0.5f, 0.5f}, {0, -235}, {400, 150}},
                    Color::FromBytes(24, 14, 8, 230));
  ui.WaitingTimer = &scenekit::Label(e, waiting.transform(), "WaitingTimer",
                                     {{0.5f, 0.5f}, {0, -235}, {380, 140}}, "02:00", 100, kGold);
  ui.WaitingTimer->bold = true;
  MenuButton(
      e, waiting.transform(), "WaitingExit", {{0.5f, 0.5f}, {0, -415}, {360, 110}}, "EXIT",
      [&ui] { ui.WaitingExitButton(); }, kBackColour);
}

void BuildPopups(engine::Engine& e, engine::Transform& canvas, UIManager& ui) {
  const Color dim = Color::FromBytes(0, 0, 0, 170);
  const Color card = Color::FromBytes(70, 46, 30);

  auto& settings = Panel(e, canvas, "SettingsPopup", dim);
  ui.m_SettingsPopup = &settings;
  scenekit::Picture(e, settings.transform(), "SettingsCard", {{0.5f, 0.5f}, {0, 0}, {1000, 975}},
                    card)
      .raycastTarget = true;
  scenekit::Label(e, settings.transform(), "SettingsTitle", {{0.5f, 0.5f}, {0, 412}, {900, 100}},
                  "SETTINGS", 76, kGold)
      .bold = true;
  BuildSettingsChoices(e, settings, ui);
  MenuButton(
      e, settings.transform(), "SettingsClose", {{0.5f, 0.5f}, {0, -407}, {360, 100}}, "CLOSE",
      [&ui] { ui.M_HideAllPopups(); }, kBackColour);

  auto& bonus = Panel(e, canvas, "DailyBonusPanel", dim);
  ui.m_DailyBonusPanel = &bonus;
  scenekit::Picture(e, bonus.transform(), "DailyBonusCard", {{0.5f, 0.5f}, {0, 0}, {900, 600}},
                    card)
      .raycastTarget = true;
  scenekit::Label(e, bonus.transform(), "DailyBonusTitle", {{0.5f, 0.5f}, {0, 200}, {800, 110}},
                  "DAILY BONUS", 80, kGold)
      .bold = true;
  scenekit::Picture(e, bonus.transform(), "DailyBonusCoin", {{0.5f, 0.5f}, {-160, 50}, {110, 110}})
      .sprite = scenekit::UiSprite("Icons/Coin");
  ui.m_DailyBonusAmount = &scenekit::Label(e, bonus.transform(), "DailyBonusAmount",
                                           {{0.5f, 0.5f}, {90, 50}, {360, 130}}, "0", 110, kGold);
  ui.m_DailyBonusAmount->bold = true;
  ui.m_DailyBonusAmount->bestFit = true;
  scenekit::Label(e, bonus.transform(), "DailyBonusLine", {{0.5f, 0.5f}, {0, -60}, {800, 60}},
                  "Coins for coming back today", 40);
  MenuButton(e, bonus.transform(), "DailyBonusCollect", {{0.5f, 0.5f}, {0, -180}, {420, 130}},
             "COLLECT", [&ui] { ui.M_OnDailyBonusCollect(); });

  // The purchase prompts: a counter with its suffix and two lines, then OK.
  const auto prompt = [&](const std::string& name, engine::Text*& counter, engine::Text*& suffix,
                          engine::Text*& line1, engine::Text*& line2) -> engine::GameObject& {
    auto& root = Panel(e, canvas, name, dim);
    scenekit::Picture(e, root.transform(), name + "Card", {{0.5f, 0.5f}, {0, 0}, {1000, 620}}, card)
        .raycastTarget = true;
    line1 = &scenekit::Label(e, root.transform(), name + "Line1",
                             {{0.5f, 0.5f}, {0, 200}, {900, 100}}, "", 64, kGold);
    line1->bold = true;
    line2 = &scenekit::Label(e, root.transform(), name + "Line2",
                             {{0.5f, 0.5f}, {0, 90}, {900, 80}}, "", 48);
    counter = &scenekit::Label(e, root.transform(), name + "Counter",
                               {{0.5f, 0.5f}, {0, 0}, {900, 90}}, "", 64, kGold);
    counter->bestFit = true;
    suffix = &scenekit::Label(e, root.transform(), name + "Suffix",
                              {{0.5f, 0.5f}, {0, -80}, {900, 70}}, "", 44);
    MenuButton(e, root.transform(), name + "OK", {{0.5f, 0.5f}, {0, -210}, {300, 110}}, "OK",
               [&ui, &root] {
                 root.SetActive(false);
                 if (ui.profileBackButton) {
                   ui.profileBackButton->interactable = true;
                 }
               });
    return root;
  };
  ui.m_PurchasePrompt = &prompt("PurchasePrompt", ui.promptCoinCounter, ui.promptCoinCounterSuffix,
                                ui.prompLine1, ui.prompLine2);
  ui.m_PackPrompt = &prompt("PackPrompt", ui.s_promptCoinCounter, ui.s_promptCoinCounterSuffix,
                            ui.s_prompLine1, ui.s_prompLine2);

  auto& popup = Panel(e, canvas, "UniPopup", dim);
  ui.m_UniPopupGO = &popup;
  scenekit::Picture(e, popup.transform(), "UniPopupCard", {{0.5f, 0.5f}, {0, 0}, {1000, 480}}, card)
      .raycastTarget = true;
  ui.m_UniPopupText = &scenekit::Label(e, popup.transform(), "UniPopupText",
                                       {{0.5f, 0.5f}, {0, 80}, {900, 220}}, "", 56);
  ui.m_UniOKButton = &MenuButton(e, popup.transform(), "UniOK",
                                 {{0.5f, 0.5f}, {0, -140}, {300, 120}}, "OK", [] {});
}

}  // namespace menu
