#include "scenes/LeaveViews.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "match/GamePlayManager.h"
#include "match/LeaveMatch.h"
#include "scenes/SceneKit.h"

namespace gameviews {
using engine::Color;
using scenekit::CardButton;

void LeaveControls(engine::Engine& e, engine::Transform& canvas, GamePlayManager& gm) {
  auto& leave = gm.gameObject().AddComponent<LeaveMatch>();
  leave.m_GamePlay = &gm;

  // Top left: the player's panel is bottom left, the opponent's top right and
  // the board-view switch bottom right.
  auto& door = scenekit::Picture(e, canvas, "LeaveButton", {{0, 1}, {20, -20}, {110, 110}},
                                 Color{0, 0, 0, 0.45f});
  door.raycastTarget = true;
  scenekit::Picture(e, door.transform(), "LeaveButtonIcon", {{0.5f, 0.5f}, {0, 0}, {78, 78}},
                    Color::FromBytes(255, 236, 200))
      .sprite = scenekit::UiSprite("Icons/Leave");
  door.gameObject().AddComponent<engine::Button>().onClick.AddListener(
      [&leave] { leave.M_AskToLeave(); });
  door.gameObject().SetActive(false);
  leave.m_LeaveButton = &door.gameObject();

  // A backdrop over the whole screen: no press reaches the board or the
  // controls under it while the question is open.
  auto& popup = scenekit::Picture(e, canvas, "LeavePopup", {{0.5f, 0.5f}, {0, 0}, {1920, 1080}},
                                  Color{0, 0, 0, 0.55f});
  popup.Stretch();
  popup.raycastTarget = true;
  auto& card =
      scenekit::Picture(e, popup.transform(), "LeaveCard", {{0.5f, 0.5f}, {0, 0}, {900, 420}},
                        Color{0.1f, 0.065f, 0.04f, 0.95f});
  card.raycastTarget = true;
  scenekit::Label(e, card.transform(), "LeaveTitle", {{0.5f, 1}, {0, -75}, {820, 100}},
                  "Leave the match?", 64, Color::FromBytes(255, 204, 80))
      .bold = true;
  scenekit::Label(e, card.transform(), "LeaveNote", {{0.5f, 0.5f}, {0, 40}, {820, 60}},
                  "It counts as a loss.", 40, Color::FromBytes(255, 236, 200));
  CardButton(e, card.transform(), "LeaveConfirm", {{0.5f, 0}, {-200, 85}, {340, 110}}, "LEAVE",
             Color::FromBytes(60, 44, 30))
      .onClick.AddListener([&leave] { leave.M_Leave(); });
  // Playing on is the bright one.
  auto& stay = CardButton(e, card.transform(), "LeaveStay", {{0.5f, 0}, {200, 85}, {340, 110}},
                          "STAY", Color::FromBytes(196, 120, 40));
  stay.onClick.AddListener([&leave] { leave.M_Stay(); });
  leave.m_StayButton = &stay.gameObject();
  popup.gameObject().SetActive(false);
  leave.m_LeavePopup = &popup.gameObject();
}

}  // namespace gameviews
