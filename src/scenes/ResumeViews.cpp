#include "scenes/ResumeViews.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/ResumeOffer.h"
#include "frontend/UIManager.h"
#include "online/RejoinOffer.h"
#include "scenes/SceneKit.h"

namespace menu {
using engine::Color;
using scenekit::CardButton;

namespace {

struct OfferCard {
  engine::GameObject& popup;
  engine::Text& note;
  engine::Button& decline;
  engine::Button& confirm;
};

// A question over the whole menu, answered first: a title, a note and two
// answers, every name starting with `prefix`. Hidden.
OfferCard BuildOfferCard(engine::Engine& e, engine::Transform& canvas, const std::string& prefix,
                         const std::string& title, const std::string& no, const std::string& yes) {
  auto& popup = scenekit::Picture(e, canvas, prefix + "Popup", {{0.5f, 0.5f}, {0, 0}, {1920, 1080}},
                                  Color{0, 0, 0, 0.6f});
  popup.Stretch();
  popup.raycastTarget = true;
  auto& card =
      scenekit::Picture(e, popup.transform(), prefix + "Card", {{0.5f, 0.5f}, {0, 0}, {960, 440}},
                        Color{0.1f, 0.065f, 0.04f, 0.95f});
  card.raycastTarget = true;
  scenekit::Label(e, card.transform(), prefix + "Title", {{0.5f, 1}, {0, -75}, {880, 100}}, title,
                  64, Color::FromBytes(255, 204, 80))
      .bold = true;
  auto& note =
      scenekit::Label(e, card.transform(), prefix + "Note", {{0.5f, 0.5f}, {0, 40}, {880, 60}}, "",
                      40, Color::FromBytes(255, 236, 200));
  auto& decline = CardButton(e, card.transform(), prefix + "Decline",
                             {{0.5f, 0}, {-210, 85}, {360, 110}}, no, Color::FromBytes(60, 44, 30));
  auto& confirm =
      CardButton(e, card.transform(), prefix + "Confirm", {{0.5f, 0}, {210, 85}, {360, 110}}, yes,
                 Color::FromBytes(196, 120, 40));
  popup.gameObject().SetActive(false);
  return {popup.gameObject(), note, decline, confirm};
}

}  // namespace

void BuildResumeOffer(engine::Engine& e, engine::Transform& canvas, UIManager& ui) {
  OfferCard card = BuildOfferCard(e, canvas, "Resume", "Go back to your match?", "NO", "RESUME");
  // It runs while its popup is hidden, so it lives on the canvas.
  auto& offer = canvas.gameObject()->AddComponent<ResumeOffer>();
  offer.note = &card.note;
  card.decline.onClick.AddListener([&offer] { offer.Decline(); });
  card.confirm.onClick.AddListener([&offer] { offer.Accept(); });
  offer.popup = &card.popup;
  offer.homePanel = ui.m_MainPanel;
}

void BuildRejoinOffer(engine::Engine& e, engine::Transform& canvas, UIManager& ui) {
  OfferCard card =
      BuildOfferCard(e, canvas, "Rejoin", "Your online match is still on", "NO", "GO BACK");
  auto& offer = canvas.gameObject()->AddComponent<RejoinOffer>();
  offer.note = &card.note;
  card.decline.onClick.AddListener([&offer] { offer.Decline(); });
  card.confirm.onClick.AddListener([&offer] { offer.Accept(); });
  offer.popup = &card.popup;
  offer.homePanel = ui.m_MainPanel;
}

}  // namespace menu
