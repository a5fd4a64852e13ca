#include "scenes/ResumeViews.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "frontend/ResumeOffer.h"
#include "frontend/UIManager.h"
#include "scenes/SceneKit.h"

namespace menu {
using engine::Color;
using scenekit::CardButton;

void BuildResumeOffer(engine::Engine& e, engine::Transform& canvas, UIManager& ui) {
  // A backdrop over the whole menu: the question is answered first.
  auto& popup = scenekit::Picture(e, canvas, "ResumePopup", {{0.5f, 0.5f}, {0, 0}, {1920, 1080}},
                                  Color{0, 0, 0, 0.6f});
  popup.Stretch();
  popup.raycastTarget = true;
  // It runs while its popup is hidden, so it lives on the canvas.
  auto& offer = canvas.gameObject()->AddComponent<ResumeOffer>();
  auto& card =
      scenekit::Picture(e, popup.transform(), "ResumeCard", {{0.5f, 0.5f}, {0, 0}, {960, 440}},
                        Color{0.1f, 0.065f, 0.04f, 0.95f});
  card.raycastTarget = true;
  scenekit::Label(e, card.transform(), "ResumeTitle", {{0.5f, 1}, {0, -75}, {880, 100}},
                  "Go back to your match?", 64, Color::FromBytes(255, 204, 80))
      .bold = true;
  offer.note =
      &scenekit::Label(e, card.transform(), "ResumeNote", {{0.5f, 0.5f}, {0, 40}, {880, 60}}, "",
                       40, Color::FromBytes(255, 236, 200));
  CardButton(e, card.transform(), "ResumeDecline", {{0.5f, 0}, {-210, 85}, {360, 110}}, "NO",
             Color::FromBytes(60, 44, 30))
      .onClick.AddListener([&offer] { offer.Decline(); });
  CardButton(e, card.transform(), "ResumeConfirm", {{0.5f, 0}, {210, 85}, {360, 110}}, "RESUME",
             Color::FromBytes(196, 120, 40))
      .onClick.AddListener([&offer] { offer.Accept(); });
  offer.popup = &popup.gameObject();
  offer.homePanel = ui.m_MainPanel;
  popup.gameObject().SetActive(false);
}

}  // namespace menu
