#include "scenes/GameViews.h"

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Layers.h"
#include "engine/Renderable.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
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

// The rigs' starting view: from white's side (the joiner's tavern rig is turned
// to black's), framing the board and the captured pieces beside it on a wide
// screen, with room to zoom out. The pivot sits below the board's centre so
// that the near corners clear the player's panel.
constexpr Vector3 kRigPivot{4, -0.8f, 4};
constexpr Vector3 kRigEuler{45, 0, 0};
constexpr float kRigDistance = 15;
constexpr float kRigFieldOfView = 38;
// Turn rates lose this share per frame: a flick coasts for about half a second.
constexpr float kTurnDamping = 0.1f;

// The skies of the park's chooser, in the drop-down's order.
const struct {
  const char* label;
  const char* sky;
} kSkies[] = {{"Day", "Sky/Park"}, {"Sunset", "Sky/Sunset"}, {"Night", "Sky/Night"}};

}  // namespace

engine::GameObject& CameraRig(engine::Engine& e, const char* name, engine::GameObject& table) {
  auto& rig = e.CreateObject(name);
  rig.transform().position(kRigPivot);
  rig.transform().eulerAngles(kRigEuler);
  auto& cam = e.CreateObject("Main Camera", &rig.transform());
  cam.tag = "MainCamera";
  cam.transform().localPosition({0, 0, -kRigDistance});
  cam.AddComponent<engine::Camera>().fieldOfView = kRigFieldOfView;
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
  trophy.transform().position({9.6f, -0.3f, 9.6f});
  trophy.transform().localScale(Vector3(1.4f));
  auto& look = trophy.AddComponent<engine::Renderable>();
  look.mesh = "Piece/King";
  look.color = Color::FromBytes(212, 170, 60);
  trophy.AddComponent<Rotate>();
  return trophy;
}

engine::GameObject& SkyChooser(engine::Engine& e, engine::Transform& environment) {
  auto& canvas = e.CreateObject("SkyCanvas", &environment);
  canvas.layer = engine::Layers::NameToLayer("UI");
  canvas.AddComponent<engine::Canvas>();
  auto& face = scenekit::Picture(e, canvas.transform(), kSkyDropdown,
                                 {{0, 1}, {20, -20}, {300, 80}}, Color{0, 0, 0, 0.45f});
  face.raycastTarget = true;
  auto& dropdown = face.gameObject().AddComponent<engine::Dropdown>();
  auto& changer = face.gameObject().AddComponent<SkyboxChanger>();
  std::vector<std::string> labels;
  for (const auto& s : kSkies) {
    labels.emplace_back(s.label);
    changer.Skyboxes.emplace_back(s.sky);
  }
  dropdown.options(labels);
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
