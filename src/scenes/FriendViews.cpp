#include "scenes/FriendViews.h"

#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "frontend/FriendPanel.h"
#include "frontend/UIManager.h"
#include "scenes/MainScenePanels.h"
#include "scenes/SceneKit.h"

namespace menu {
using engine::Color;

namespace {

const Color kGold = Color::FromBytes(255, 204, 80);
const Color kInk = Color::FromBytes(255, 236, 200);

}  // namespace

void BuildFriendPanel(engine::Engine& e, engine::Transform& canvas, UIManager& ui) {
  auto& panel = Panel(e, canvas, "FriendPanel", Color::FromBytes(40, 26, 18));
  ui.m_FriendPanel = &panel;
  auto& view = panel.AddComponent<FriendPanel>();
  ui.m_FriendView = &view;
  scenekit::Label(e, panel.transform(), "FriendTitle", {{0.5f, 0.5f}, {0, 400}, {1000, 120}},
                  "PLAY A FRIEND", 90, kGold)
      .bold = true;
  MenuButton(
      e, panel.transform(), "FriendBack", kBackPlace, "BACK", [&view] { view.Leave(); },
      kBackColour);

  // Choosing: make a room, or join a friend's.
  auto& choice = e.CreateObject("FriendChoice", &panel.transform());
  view.choice = &choice;
  scenekit::Label(e, choice.transform(), "FriendCreateNote", {{0.5f, 0.5f}, {0, 250}, {1000, 60}},
                  "Make a room and send its code to a friend:", 40, kInk);
  view.createButton =
      &MenuButton(e, choice.transform(), "FriendCreate", {{0.5f, 0.5f}, {0, 160}, {460, 110}},
                  "CREATE A ROOM", [&view] { view.CreateRoom(); });
  scenekit::Label(e, choice.transform(), "FriendJoinNote", {{0.5f, 0.5f}, {0, 20}, {1000, 60}},
                  "Or type the code a friend sent you:", 40, kInk);
  auto& face =
      scenekit::Picture(e, choice.transform(), "FriendCodeField",
                        {{0.5f, 0.5f}, {-140, -90}, {400, 120}}, Color::FromBytes(250, 244, 230));
  face.raycastTarget = true;
  auto& field = face.gameObject().AddComponent<engine::InputField>();
  field.placeholder = "CODE";
  view.codeField = &field;
  view.joinButton =
      &MenuButton(e, choice.transform(), "FriendJoin", {{0.5f, 0.5f}, {210, -90}, {260, 120}},
                  "JOIN", [&view] { view.JoinRoom(); });
  view.fieldNote = &scenekit::Label(e, choice.transform(), "FriendFieldNote",
                                    {{0.5f, 0.5f}, {0, -185}, {1000, 50}},
                                    "A code has no 0, O, Q, 1, I or L.", 32, kGold);
  view.fieldNote->gameObject().SetActive(false);

  // Waiting in this player's own room: the code to pass on.
  auto& hosting = e.CreateObject("FriendHosting", &panel.transform());
  view.hosting = &hosting;
  scenekit::Label(e, hosting.transform(), "FriendCodeTitle", {{0.5f, 0.5f}, {0, 250}, {1000, 60}},
                  "Your room's code:", 44, kInk);
  scenekit::Picture(e, hosting.transform(), "FriendCodePlate", {{0.5f, 0.5f}, {0, 105}, {720, 190}},
                    Color::FromBytes(24, 14, 8, 230));
  view.code = &scenekit::Label(e, hosting.transform(), "FriendCode",
                               {{0.5f, 0.5f}, {0, 105}, {700, 170}}, "", 120, kGold);
  view.code->bold = true;
  view.code->singleLine = true;
  view.copyButton = &MenuButton(
      e, hosting.transform(), "FriendCopy", {{0.5f, 0.5f}, {0, -60}, {300, 100}}, "COPY",
      [&view] { view.CopyCode(); }, kBackColour);
  view.waiting = &scenekit::Label(e, hosting.transform(), "FriendWaiting",
                                  {{0.5f, 0.5f}, {0, -170}, {1000, 70}}, "", 46, kInk);
  hosting.SetActive(false);

  view.status = &scenekit::Label(e, panel.transform(), "FriendStatus",
                                 {{0.5f, 0.5f}, {0, -280}, {1000, 110}}, "", 40, kInk);
  view.Bind();
}

}  // namespace menu
