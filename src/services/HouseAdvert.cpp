#include "services/HouseAdvert.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/Layers.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/ModalLayer.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "match/MatchContext.h"
#include "services/ShopEntrance.h"

using engine::Color;
using engine::Vector2;

namespace {

const Color kBackdrop = Color::FromBytes(10, 7, 5, 230);
const Color kCard = Color::FromBytes(46, 30, 20);
const Color kGold = Color::FromBytes(255, 204, 80);
const Color kCream = Color::FromBytes(246, 236, 214);
const Color kShopColour = Color::FromBytes(196, 120, 40);
const Color kCloseColour = Color::FromBytes(90, 60, 40);

struct Copy {
  const char* picture;
  const char* title;
  const char* line;
  const char* price;
};

Copy CopyFor(HouseAdvert::Offer offer) {
  if (offer == HouseAdvert::Offer::Park) {
    return {"Adverts/Park", "THE PARK",
            "Take your matches outdoors: daylight, open sky and a marble board under the trees.",
            "1,000 coins in the shop"};
  }
  return {"Adverts/NoAds", "NO MORE ADVERTS",
          "One purchase and you go straight from the last move back to the menu, every time.",
          "Only $2.99 in the shop"};
}

// An object with one widget under `parent`, anchored and pivoted at `anchor`.
template <class W>
W& Add(engine::Engine& e, engine::Transform& parent, const std::string& name, Vector2 anchor,
       Vector2 position, Vector2 size) {
  auto& object = e.CreateObject(name, &parent);
  object.layer = engine::Layers::NameToLayer("UI");
  auto& w = object.AddComponent<W>();
  w.anchorMin = w.anchorMax = w.pivot = anchor;
  w.anchoredPosition = position;
  w.sizeDelta = size;
  return w;
}

engine::Text& Label(engine::Engine& e, engine::Transform& parent, const std::string& name,
                    Vector2 position, Vector2 size, const std::string& text, int fontSize,
                    Color colour) {
  auto& t = Add<engine::Text>(e, parent, name, {0.5f, 0.5f}, position, size);
  t.text = text;
  t.fontSize = fontSize;
  t.color = colour;
  t.alignment = engine::TextAlignment::MiddleCenter;
  t.raycastTarget = false;
  return t;
}

engine::Button& AdvertButton(engine::Engine& e, engine::Transform& parent, const std::string& name,
                             Vector2 position, Vector2 size, const std::string& label,
                             Color colour) {
  auto& face = Add<engine::Image>(e, parent, name, {0.5f, 0.5f}, position, size);
  face.color = colour;
  face.raycastTarget = true;
  auto& text = Label(e, face.transform(), name + "Label", {0, 0}, size, label,
                     static_cast<int>(std::min(size.y * 0.42f, 56.0f)), Color::white);
  text.bold = true;
  return face.gameObject().AddComponent<engine::Button>();
}

}  // namespace

HouseAdvert& HouseAdvert::Create(engine::Engine& e, Offer offer) {
  auto& root = e.CreateObject("HouseAdvert");
  root.layer = engine::Layers::NameToLayer("UI");
  e.DontDestroyOnLoad(root);
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.sortOrder = kSortOrder;
  auto& advert = root.AddComponent<HouseAdvert>();
  advert.Build(offer);
  auto& layer = root.AddComponent<engine::ModalLayer>();
  layer.onCancel.AddListener([&advert] { advert.Close(); });
  e.eventSystem().SetModal(&layer);
  e.eventSystem().SetSelectedGameObject(nullptr);
  return advert;
}

void HouseAdvert::Build(Offer offer) {
  offer_ = offer;
  shownAt_ = engine().time();
  engine::Engine& e = engine();
  const Copy copy = CopyFor(offer);

  auto& backdrop =
      Add<engine::Image>(e, transform(), "HouseAdvertBackdrop", {0.5f, 0.5f}, {0, 0}, {1920, 1080});
  backdrop.Stretch();
  backdrop.color = kBackdrop;
  backdrop.raycastTarget = true;  // every press lands here or on the card

  auto& card =
      Add<engine::Image>(e, transform(), "HouseAdvertCard", {0.5f, 0.5f}, {0, 0}, {1400, 800});
  card.color = kCard;
  card.raycastTarget = true;
  engine::Transform& c = card.transform();

  auto& picture =
      Add<engine::Image>(e, c, "HouseAdvertPicture", {0.5f, 0.5f}, {-380, 0}, {520, 520});
  picture.sprite = std::make_shared<engine::Sprite>(engine::Sprite{copy.picture, {512, 512}});
  picture.preserveAspect = true;
  picture.raycastTarget = false;

  auto& badge = Add<engine::Text>(e, c, "HouseAdvertBadge", {0, 1}, {48, -36}, {300, 50});
  badge.text = "ADVERT";
  badge.fontSize = 30;
  badge.bold = true;
  badge.color = kGold.WithAlpha(0.8f);
  badge.alignment = engine::TextAlignment::MiddleLeft;
  badge.raycastTarget = false;

  auto& title = Label(e, c, "HouseAdvertTitle", {270, 220}, {760, 130}, copy.title, 92, kGold);
  title.bold = true;
  title.bestFit = true;  // one line, clear of CLOSE above it, however long the offer's name
  Label(e, c, "HouseAdvertText", {270, 60}, {720, 170}, copy.line, 44, kCream);
  Label(e, c, "HouseAdvertPrice", {270, -90}, {720, 70}, copy.price, 48, kGold);
  auto& shop =
      AdvertButton(e, c, "HouseAdvertShop", {270, -240}, {480, 130}, "TO THE SHOP", kShopColour);
  shop.onClick.AddListener([this] { OpenShop(); });
  shopButton_ = &shop.gameObject();

  countdown_ = &Add<engine::Text>(e, c, "HouseAdvertCountdown", {1, 1}, {-40, -30}, {340, 60});
  countdown_->fontSize = 34;
  countdown_->color = kCream.WithAlpha(0.75f);
  countdown_->alignment = engine::TextAlignment::MiddleRight;
  countdown_->raycastTarget = false;
  auto& close =
      AdvertButton(e, c, "HouseAdvertClose", {560, 330}, {220, 90}, "CLOSE", kCloseColour);
  close.onClick.AddListener([this] { Close(); });
  closeButton_ = &close.gameObject();
  Arrange();
  ShowCountdown();
}

void HouseAdvert::Arrange() {
  auto* canvas = gameObject().GetComponent<engine::Canvas>();
  const Vector2 size = canvas->CanvasSize(engine().screenSize());
  const bool upright = size.y > size.x;
  if (arranged_ && upright == upright_) {
    return;
  }
  arranged_ = true;
  upright_ = upright;
  // Side by side on a screen held sideways; the picture above the words on
  // one held upright, within its 1080-unit width.
  const struct {
    const char* name;
    Vector2 wide, wideSize, tall, tallSize;
  } places[] = {
      {"HouseAdvertCard", {0, 0}, {1400, 800}, {0, 0}, {960, 1400}},
      {"HouseAdvertPicture", {-380, 0}, {520, 520}, {0, 300}, {520, 520}},
      {"HouseAdvertTitle", {270, 220}, {760, 130}, {0, -70}, {880, 130}},
      {"HouseAdvertText", {270, 60}, {720, 170}, {0, -215}, {820, 170}},
      {"HouseAdvertPrice", {270, -90}, {720, 70}, {0, -355}, {820, 70}},
      {"HouseAdvertShop", {270, -240}, {480, 130}, {0, -510}, {480, 130}},
      {"HouseAdvertClose", {560, 330}, {220, 90}, {340, 630}, {220, 90}},
  };
  for (const auto& place : places) {
    engine::GameObject* o = gameObject().FindChild(place.name);
    auto* w = o ? o->GetComponent<engine::Widget>() : nullptr;
    if (w) {
      w->anchoredPosition = upright ? place.tall : place.wide;
      w->sizeDelta = upright ? place.tallSize : place.wideSize;
    }
  }
}

double HouseAdvert::secondsLeft() const {
  return std::max(0.0, closeAfterSeconds - (engine().time() - shownAt_));
}

bool HouseAdvert::closable() const {
  return secondsLeft() <= 0;
}

void HouseAdvert::ShowCountdown() {
  const bool open = closable();
  closeButton_->SetActive(open);
  countdown_->gameObject().SetActive(!open);
  countdown_->text = "Close in " + std::to_string(static_cast<int>(std::ceil(secondsLeft())));
}

void HouseAdvert::Update() {
  Arrange();
  ShowCountdown();
  // The shop is the menu's: elsewhere there is nowhere to take the player.
  ShopEntrance* shop = MatchContext::Current().shop;
  shopButton_->SetActive(shop && shop->HasShop());
}

bool HouseAdvert::Close() {
  if (closing_ || !closable()) {
    return false;
  }
  closing_ = true;
  engine().eventSystem().SetModal(nullptr);
  engine().Destroy(gameObject());
  engine::Log::Info("house advert closed");
  return true;
}

void HouseAdvert::OpenShop() {
  ShopEntrance* shop = MatchContext::Current().shop;
  if (closing_ || !shop || !shop->HasShop()) {
    return;
  }
  closing_ = true;
  engine().eventSystem().SetModal(nullptr);
  engine().Destroy(gameObject());
  shop->OpenShop();
  engine::Log::Info("house advert: to the shop");
}

void HouseAdvert::OnDestroy() {
  auto* layer = gameObject().GetComponent<engine::ModalLayer>();
  if (layer && engine().eventSystem().modal() == layer) {
    engine().eventSystem().SetModal(nullptr);
  }
}
