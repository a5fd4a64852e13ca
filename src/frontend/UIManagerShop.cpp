// The shop: avatars bought from the profile's chooser, and the shop list's
// avatars, environments, coin packs and the removal of adverts.
#include <algorithm>
#include <charconv>
#include <climits>
#include <optional>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Text.h"
#include "frontend/PlayerManager.h"
#include "frontend/UIManager.h"

namespace {

struct AvatarPrice {
  const char* name;
  const char* key;
  const char* shown;
  int coins;
};
// By avatar index; the queen and the king are free.
constexpr AvatarPrice kAvatars[UIManager::kAvatarCount] = {
    {"Queen", "PlayerOwnsQueen", "", 0},        {"King", "PlayerOwnsKing", "", 0},
    {"Pawn", "PlayerOwnsPawn", "150", 150},     {"Bishop", "PlayerOwnsBishop", "500", 500},
    {"Knight", "PlayerOwnsKnight", "750", 750}, {"Giant", "PlayerOwnsGiant", "1000", 1000},
};

struct Pack {
  const char* label;
  int coins;  // 0: the removal of adverts
};
constexpr Pack kPacks[] = {{"1.99", 150},   {"3.99", 500},    {"4.99", 750},    {"5.99", 1500},
                           {"11.99", 5000}, {"21.99", 25000}, {"31.99", 50000}, {"2.99", 0}};

void Show(engine::GameObject* o, bool on) {
  if (o) {
    o->SetActive(on);
  }
}
template <class W>
void Show(W* w, bool on) {
  if (w) {
    w->gameObject().SetActive(on);
  }
}
void Put(engine::Text* t, const std::string& text) {
  if (t) {
    t->text = text;
  }
}

engine::GameObject* Child(engine::GameObject& o, int i) {
  engine::Transform* t = o.transform().GetChild(i);
  return t ? t->gameObject() : nullptr;
}
engine::GameObject* LastChild(engine::GameObject& o) {
  const int n = o.transform().childCount();
  return n > 0 ? Child(o, n - 1) : nullptr;
}
engine::Text* TextIn(engine::GameObject* o) {
  return o ? o->GetComponentInChildren<engine::Text>() : nullptr;
}

void Dim(engine::GameObject* o) {
  if (auto* image = o ? o->GetComponent<engine::Image>() : nullptr) {
    image->color.a = 0.5f;
  }
}

// The price with its separators removed; nullopt for a text that is no number.
std::optional<int> ParsePrice(std::string text, const std::string& separators) {
  std::erase_if(text, [&](char c) { return separators.find(c) != std::string::npos; });
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// An owned item: dimmed, its button unusable, "Purchased" on it.
void MarkOwned(engine::GameObject& item, bool hideMarker) {
  Dim(&item);
  engine::GameObject* price = Child(item, 1);
  if (auto* button = price ? price->GetComponentInChildren<engine::Button>() : nullptr) {
    button->interactable = false;
  }
  Put(TextIn(price), "Purchased");
  if (hideMarker) {
    Show(LastChild(item), false);
  }
}

}  // namespace

bool UIManager::StoreBalance(long long coins) {
  const auto clamped =
      static_cast<std::int32_t>(std::clamp<long long>(coins, INT32_MIN, INT32_MAX));
  if (!engine().prefs().SetInt("totalcoins", clamped)) {
    engine::Log::Error("the coin balance could not be stored; it stays as it was");
    return false;
  }
  PlayerManager::currency() = clamped;
  ShowCurrency(clamped);
  return true;
}

void UIManager::LateUpdate() {
  if (!inAvatarSelectionUI) {
    return;
  }
  if (engine::ScrollSnap* last = engine::ScrollSnap::lastStarted()) {
    ShowAvatarCost(last->CurrentPage());
  }
}

void UIManager::ShowAvatarCost(int page) {
  if (page < 0 || page >= kAvatarCount) {
    return;
  }
  auto& prefs = engine().prefs();
  const bool owned = page < 2 || !prefs.GetString(kAvatars[page].key).empty();
  if (owned) {
    Show(submitButton, true);
    Show(avatarCost, false);
    Show(buyButton, false);
    Show(coinsImage, false);
  } else if (page != 3 || prefs.HasKey("PLAYERDATA")) {
    Put(avatarCost, kAvatars[page].shown);
    Show(avatarCost, true);
    Show(buyButton, true);
    Show(coinsImage, true);
    Show(submitButton, false);
  } else {
    Show(buyButton, false);
    Show(submitButton, false);
    Show(avatarCost, true);
  }
}

void UIManager::BuyAvatar() {
  engine::ScrollSnap* last = engine::ScrollSnap::lastStarted();
  const int page = last ? last->CurrentPage() : -1;
  if (page < 0 || page >= kAvatarCount) {
    return;
  }
  auto& prefs = engine().prefs();
  const AvatarPrice& avatar = kAvatars[page];
  if (page < 2) {
    if (PlayerManager::currency() >= 0) {
      prefs.SetString(avatar.key, "true");
      Show(avatarCost, false);
      Show(buyButton, false);
      Show(submitButton, true);
      ShowCurrency(PlayerManager::currency());
    }
    return;
  }
  if (PlayerManager::currency() < avatar.coins) {
    Put(promptCoinCounter, "");
    Put(promptCoinCounterSuffix, "");
    Put(prompLine1, "PAYMENT FAILED!");
    Put(prompLine2, "NOT ENOUGH COINS TO BUY");
    if (profileBackButton) {
      profileBackButton->interactable = false;
    }
    return;
  }
  // The coins go first: an avatar is never owned without being paid for.
  if (!StoreBalance(static_cast<long long>(PlayerManager::currency()) - avatar.coins)) {
    return;
  }
  prefs.SetString(avatar.key, "true");
  Show(avatarCost, false);
  Show(buyButton, false);
  Show(submitButton, true);
  Put(promptCoinCounter, avatar.name);
  Put(promptCoinCounterSuffix, "Character");
  Put(prompLine1, "PAYMENT SUCCESSFUL!");
  Put(prompLine2, "YOU JUST BOUGHT ");
  M_SetPurchasedCharacterInProfile(avatar.name);
}

void UIManager::M_SetPurchasedCharacterInProfile(const std::string& avatarName) {
  int index = -1;
  for (int i = 2; i < kAvatarCount; ++i) {
    if (avatarName == kAvatars[i].name) {
      index = i;
    }
  }
  if (index < 0) {
    return;
  }
  if (m_EditProfile_Scroller) {
    m_EditProfile_Scroller->startingScreen = index;
  }
  M_UpdatePlayerOnPurchase(index);
}

void UIManager::M_UpdatePlayerOnPurchase(int index) {
  const int checked = CheckedAvatarIndex(index);
  const std::string playerName =
      m_PlayerNameIF_UpdateProfile && !m_PlayerNameIF_UpdateProfile->text().empty()
          ? m_PlayerNameIF_UpdateProfile->text()
          : PlayerManager::m_MyPlayerName();
  PlayerManager::M_SetPlayerInfo(playerName, static_cast<std::uint8_t>(checked));
  engine().prefs().SetInt("MyCurrentPlayerIndex", checked);
  M_ActivatePanel(m_MainPanel);
  M_ActivatePanel(m_ProfilePanel);
  if (profileBackButton) {
    profileBackButton->interactable = false;
  }
}

void UIManager::OnShopButtonPress() {
  engine::GameObject* pressed = engine().eventSystem().currentSelectedGameObject();
  // The buy button sits inside its item; the item is what was bought.
  engine::Transform* parent = pressed ? pressed->transform().parent() : nullptr;
  if (!parent || !parent->gameObject()) {
    return;
  }
  BuyShopItem(*parent->gameObject());
}

void UIManager::BuyShopItem(engine::GameObject& item) {
  if (profileBackButton) {
    profileBackButton->interactable = false;
  }
  engine::Log::Debug(item.name);
  auto& prefs = engine().prefs();
  if (item.tag == "Coins") {
    engine::Text* title = TextIn(Child(item, 0));
    const std::string text = title ? title->text : "";
    const auto dollar = text.find('$');
    const std::string label = dollar == std::string::npos ? "" : text.substr(dollar + 1);
    const Pack* pack = nullptr;
    for (const Pack& p : kPacks) {
      if (label == p.label) {
        pack = &p;
      }
    }
    if (!pack) {
      return;
    }
    if (pack->coins == 0) {
      prefs.SetString("PlayerOwnsNoAds", "true");
      Dim(&item);
      engine::Transform* top = &item.transform();
      while (top->parent() && top->parent()->parent()) {
        top = top->parent();  // below the canvas: the panel the shop is on
      }
      Dim(top->gameObject());
      if (auto* button = item.GetComponentInChildren<engine::Button>()) {
        button->interactable = false;
      }
      Put(s_promptCoinCounter, " NO ADS ");
      Put(s_promptCoinCounterSuffix, "In the future ");
      Put(s_prompLine1, "PAYMENT SUCCESSFUL!");
      Put(s_prompLine2, "YOU WILL BE SHOWN ");
      return;
    }
    if (!StoreBalance(static_cast<long long>(prefs.GetInt("totalcoins")) + pack->coins)) {
      return;
    }
    Put(s_promptCoinCounter, std::to_string(pack->coins));
    Put(s_promptCoinCounterSuffix, "Coins");
    Put(s_prompLine1, "PAYMENT SUCCESSFUL!");
    Put(s_prompLine2, "YOU JUST BOUGHT ");
    return;
  }
  const char* suffix = item.tag == "Character"  ? "Character"
                       : item.tag == "Artifact" ? "Board"
                       : item.tag == "Level"    ? "Environment"
                                                : nullptr;
  if (!suffix) {
    return;
  }
  engine::Text* priceText = TextIn(Child(item, 1));
  const auto price =
      ParsePrice(priceText ? priceText->text : "", item.tag == "Artifact" ? "$," : ",");
  if (!price) {
    engine::Log::Error("shop item " + item.name + " has no price");
    return;
  }
  const int balance = prefs.GetInt("totalcoins");
  if (balance < *price) {
    Put(promptCoinCounter, item.name);
    Put(promptCoinCounterSuffix, suffix);
    Put(prompLine1, "PAYMENT FAILED!");
    Put(prompLine2, "Not enough coins to buy ");
    return;
  }
  if (!StoreBalance(static_cast<long long>(balance) - *price)) {
    return;
  }
  prefs.SetString("PlayerOwns" + item.name, "true");
  if (item.tag == "Level" && item.name == "Park" && ParkToggle) {
    ParkToggle->interactable = true;
  }
  Put(promptCoinCounter, item.name);
  Put(promptCoinCounterSuffix, suffix);
  Put(prompLine1, "PAYMENT SUCCESSFUL!");
  Put(prompLine2, "YOU JUST BOUGHT ");
  MarkOwned(item, true);
  if (item.tag == "Character") {
    M_SetPurchasedCharacterInProfile(item.name);
  }
}

void UIManager::M_UpdateShop(engine::Transform& itemList) {
  engine::Log::Debug("in Update Shop" + itemList.gameObject()->name);
  auto& prefs = engine().prefs();
  for (engine::Transform* child : itemList.children()) {
    engine::GameObject& item = *child->gameObject();
    if (prefs.GetString("PlayerOwns" + item.name) != "true") {
      continue;
    }
    MarkOwned(item, item.tag != "Coins");
    if (item.tag == "Coins") {
      if (auto* image = Child(item, 1) ? Child(item, 1)->GetComponent<engine::Image>() : nullptr) {
        image->enabled(false);
      }
    }
  }
}

void UIManager::addBoughtCoins(int value) {
  // Stored at once, like every other change of the balance.
  if (StoreBalance(static_cast<long long>(PlayerManager::currency()) + value)) {
    Put(promptCoinCounter, std::to_string(value));
  }
}
