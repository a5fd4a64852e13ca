#include "scenes/GameViews.h"

#include <iterator>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Layers.h"
#include "engine/Renderable.h"
#include "engine/SkyNames.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "presentation/BoardFraming.h"
#include "presentation/Camera.h"
#include "presentation/CameraTest.h"
#include "presentation/LookCamera.h"
#include "presentation/Rotate.h"
#include "presentation/SkyboxChanger.h"
#include "scenes/SceneKit.h"

namespace gameviews {
namespace {

using engine::Color;
using engine::Vector3;

// The rigs' starting view: from white's side (the joiner's rigs are turned to
// black's), framing the board and the captured pieces beside it on a wide
// screen, with room to zoom out; a narrower window moves the camera back. The pivot sits below the
// board's centre so that the near corners clear the player's panel.
constexpr Vector3 kRigPivot{4, -0.8f, 4};
constexpr Vector3 kRigEuler{45, 0, 0};
constexpr float kRigDistance = 15;
constexpr float kRigFieldOfView = 38;
// Turn rates lose this share per frame: a flick coasts for under a second.
constexpr float kTurnDamping = 0.1f;

// The sky chooser's labels, in the order of engine::sky::kAll; the park
// starts on its daylight.
constexpr const char* kSkyLabels[] = {"Evening", "Day", "Sunset", "Night"};
constexpr int kParkSkyChoice = 1;
static_assert(std::size(kSkyLabels) == std::size(engine::sky::kAll));

}  // namespace

engine::GameObject& CameraRig(engine::Engine& e, const char* name, engine::GameObject& table,
                              const char* sky) {
  auto& rig = e.CreateObject(name);
  rig.transform().position(kRigPivot);
  rig.transform().eulerAngles(kRigEuler);
  auto& cam = e.CreateObject("Main Camera", &rig.transform());
  cam.tag = "MainCamera";
  cam.transform().localPosition({0, 0, -kRigDistance});
  auto& lens = cam.AddComponent<engine::Camera>();
  lens.fieldOfView = kRigFieldOfView;
  lens.skybox = sky;
  // The framing first: the board-view switch keeps the framed pose.
  cam.AddComponent<BoardFraming>().m_MinDistance = kRigDistance;
  cam.AddComponent<Camera>().m_Table = &table;
  // After the camera: the orbit looks for it when it wakes.
  auto& orbit = rig.AddComponent<CameraTest>();
  orbit.m_XLerpRate = kTurnDamping;
  orbit.m_YLerpRate = kTurnDamping;
  return rig;
}

engine::GameObject& Table(engine::Engine& e, engine::Transform& environment, const char* mesh,
                          Color colour) {
  // The pivot stands in the pose the board-view switch gives the table,
  // (-90, 0, 0); the model undoes it, so the table stands upright and the
  // switch only ever turns it about the vertical.
  auto& table = e.CreateObject("Table", &environment);
  table.transform().position({4, -0.4f, 4});
  table.transform().eulerAngles(Camera::kTableEuler);
  auto& model = e.CreateObject("TableTop", &table.transform());
  model.transform().localEulerAngles({90, 0, 0});
  auto& look = model.AddComponent<engine::Renderable>();
  look.mesh = mesh;
  look.color = colour;
  return table;
}

void BindBoardViewSwitch(engine::GameObject& control, engine::GameObject& rig) {
  if (auto* face = control.GetComponent<engine::Image>()) {
    face->sprite = scenekit::UiSprite("Icons/Rotate");
  }
  auto* toggle = control.GetComponent<engine::Toggle>();
  engine::Ref<Camera> view = rig.GetComponentInChildren<Camera>();
  if (toggle && view) {
    toggle->onValueChanged.AddListener([view](bool) {
      if (view) {
        view->M_RotateBoard();
      }
    });
  }
}

engine::GameObject& Trophy(engine::Engine& e, engine::Transform& environment) {
  auto& trophy = e.CreateObject("Trophy", &environment);
  // Just behind black's side, whole in view from the start between the candle
  // and the opponent's panel, and low enough never to hide the board as the
  // view turns.
  trophy.transform().position({4.8f, -0.3f, 9.3f});
  trophy.transform().localScale(Vector3(1.0f));
  auto& look = trophy.AddComponent<engine::Renderable>();
  look.mesh = "Piece/King";
  look.color = Color::FromBytes(212, 170, 60);
  // Turned twenty times a second: the frames between draw nothing new.
  trophy.AddComponent<Rotate>().stepSeconds = 1.0 / 20;
  return trophy;
}

engine::GameObject& SkyChooser(engine::Engine& e, engine::Transform& environment) {
  auto& canvas = e.CreateObject("SkyCanvas", &environment);
  canvas.layer = engine::Layers::NameToLayer("UI");
  canvas.AddComponent<engine::Canvas>();
  // Top left, beside the door out of the match.
  auto& face = scenekit::Picture(e, canvas.transform(), kSkyDropdown,
                                 {{0, 1}, {150, -20}, {300, 80}}, Color{0, 0, 0, 0.45f});
  face.raycastTarget = true;
  auto& dropdown = face.gameObject().AddComponent<engine::Dropdown>();
  auto& changer = face.gameObject().AddComponent<SkyboxChanger>();
  dropdown.options(std::vector<std::string>(std::begin(kSkyLabels), std::end(kSkyLabels)));
  dropdown.SetValueWithoutNotify(kParkSkyChoice);
  changer.Skyboxes.assign(std::begin(engine::sky::kAll), std::end(engine::sky::kAll));
  dropdown.onValueChanged.AddListener([&changer](int) { changer.ChangeSkybox(); });
  return face.gameObject();
}

engine::GameObject& FreeLookCamera(engine::Engine& e) {
  auto& look = e.CreateObject("FreeLookCamera");
  look.transform().position({4, 6, -8});
  // Drawn over the board rig's view while it is switched on; touches still
  // reach the board through the rig's camera.
  look.AddComponent<engine::Camera>().depth = 1;
  look.AddComponent<LookCamera>();
  look.SetActive(false);
  return look;
}

}  // namespace gameviews
