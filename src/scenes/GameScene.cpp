#include "scenes/GameScene.h"

#include <memory>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Layers.h"
#include "engine/Light.h"
#include "engine/Renderable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "match/GamePlayManager.h"
#include "scenes/PieceTemplates.h"
#include "scenes/SceneKit.h"

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

constexpr const char* kAvatarNames[] = {"Queen", "King", "Pawn", "Bishop", "Knight", "Giant"};

engine::GameObject& Model(engine::Engine& e, const char* name, engine::Transform* parent,
                          const char* mesh, Color colour, Vector3 position = {0, 0, 0}) {
  auto& object = e.CreateObject(name, parent);
  object.transform().localPosition(position);
  auto& look = object.AddComponent<engine::Renderable>();
  look.mesh = mesh;
  look.color = colour;
  return object;
}

// A pivot over the board's centre with the camera behind it, so that turning
// the pivot orbits the view about the board.
engine::GameObject& CameraRig(engine::Engine& e, const char* name, float distance, float fov) {
  auto& rig = e.CreateObject(name);
  rig.transform().position({4, 0, 4});
  rig.transform().eulerAngles({45, 0, 0});
  auto& cam = e.CreateObject("Main Camera", &rig.transform());
  cam.tag = "MainCamera";
  cam.transform().localPosition({0, 0, -distance});
  cam.AddComponent<engine::Camera>().fieldOfView = fov;
  return rig;
}

std::shared_ptr<engine::AudioClip> Clip(engine::Engine& e, const char* path, double length) {
  if (auto clip = e.resources().Load<engine::AudioClip>(path)) {
    return clip;
  }
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = path;
  clip->length = length;
  e.resources().Register(path, clip);
  return clip;
}

void PlayerPanels(engine::Engine& e, GamePlayManager& gm) {
  auto& canvas = scenekit::Canvas(e, "Canvas");
  // Slot 0 (the local player) sits bottom-left, slot 1 (the opponent) top-right.
  const struct {
    Vector2 anchor;
    float side;
  } slots[] = {{{0, 0}, 1}, {{1, 1}, -1}};
  for (int i = 0; i < 2; ++i) {
    const Vector2 a = slots[i].anchor;
    const float s = slots[i].side;
    auto& panel = scenekit::Picture(e, canvas.transform(), i == 0 ? "PlayerPanel" : "OpponentPanel",
                                    {a, {s * 260, s * 90}, {480, 150}}, Color{0, 0, 0, 0.45f});
    auto& outline =
        scenekit::Picture(e, panel.transform(), "TurnIndicator", {{0.5f, 0.5f}, {0, 0}, {492, 162}},
                          Color::FromBytes(255, 196, 64));
    gm.m_PlayerTurnIndicator[i] = &outline.gameObject();
    gm.m_PlayerAvatars[i] =
        &scenekit::Picture(e, panel.transform(), "Avatar", {{0, 0.5f}, {75, 0}, {120, 120}});
    gm.m_PlayerNamesText[i] =
        &scenekit::Label(e, panel.transform(), "Name", {{0, 0.5f}, {270, 30}, {280, 50}}, "", 34);
    gm.m_TimerValue[i] = &scenekit::Label(e, panel.transform(), "Clock",
                                          {{0, 0.5f}, {270, -30}, {280, 50}}, "10:00", 40);
  }
  gm.Txt_ActiveTimer = gm.m_TimerValue[0];

  auto& toggle =
      scenekit::Picture(e, canvas.transform(), "ChessBoardToggle", {{1, 0}, {-90, 90}, {120, 120}},
                        Color::FromBytes(250, 250, 250));
  toggle.raycastTarget = true;
  toggle.gameObject().AddComponent<engine::Toggle>();
  gm.m_ChessBoardToggle = &toggle.gameObject();
}

}  // namespace

void BuildGameScene(engine::Engine& e) {
  auto& controller = e.CreateObject("GamePlayManager");
  auto& gm = controller.AddComponent<GamePlayManager>();
  gm.chessmanTemplates = MakePieceTemplates();

  // Scenery. The two boards serve both environments.
  auto& tavern = Model(e, "Tavern", nullptr, "Scenery/Tavern", Color::FromBytes(120, 78, 46));
  Model(e, "Table", &tavern.transform(), "Scenery/TavernTable", Color::FromBytes(92, 58, 34),
        {4, -0.4f, 4});
  auto& park = Model(e, "Park", nullptr, "Scenery/Park", Color::FromBytes(96, 150, 72));
  Model(e, "Table", &park.transform(), "Scenery/ParkTable", Color::FromBytes(150, 150, 146),
        {4, -0.4f, 4});
  gm.tavern = &tavern;
  gm.park = &park;
  gm.woodenBoard_tavern =
      &Model(e, "WoodenBoard", nullptr, "Board/Wood", Color::FromBytes(70, 44, 26));
  gm.marbleBoard_tavern =
      &Model(e, "MarbleBoard", nullptr, "Board/Marble", Color::FromBytes(230, 226, 218));

  // What touches land on: the playing surface, top at height 0, covering 0..8.
  auto& plane = e.CreateObject("ChessPlane");
  plane.layer = engine::Layers::NameToLayer("ChessPlane");
  auto& collider = plane.AddComponent<engine::BoxCollider>();
  collider.center = {4, -0.05f, 4};
  collider.size = {8, 0.1f, 8};

  gm.m_CameraTavern = &CameraRig(e, "CameraTavern", 11, 50);
  gm.m_CameraPark = &CameraRig(e, "CameraPark", 12, 55);

  auto& spot = e.CreateObject("Spotlight");
  spot.transform().position({4, 9, 4});
  spot.transform().eulerAngles({90, 0, 0});
  auto& spotLight = spot.AddComponent<engine::Light>();
  spotLight.type = engine::LightType::Spot;
  spotLight.color = Color::FromBytes(255, 214, 160);
  spotLight.spotAngle = 60;
  spotLight.range = 20;
  gm.spotlight = &spotLight;

  auto& sun = e.CreateObject("Directional Light");
  sun.transform().eulerAngles({50, -30, 0});
  auto& sunLight = sun.AddComponent<engine::Light>();
  sunLight.type = engine::LightType::Directional;
  gm.directionalLight = &sunLight;
  e.renderSettings().fogColor = Color::FromBytes(40, 28, 20);
  e.renderSettings().fogDensity = 0.035f;

  auto& music = e.CreateObject("Music");
  auto& player = music.AddComponent<engine::AudioSource>();
  player.loop(true);
  player.volume(0.6f);
  gm.mainMusic = &player;
  gm.tavernMusic = Clip(e, "Audio/Tavern", 96);
  gm.parkMusic = Clip(e, "Audio/Park", 96);

  for (const char* name : kAvatarNames) {
    gm.m_PiecesSprite.push_back(std::make_shared<engine::Sprite>(
        engine::Sprite{std::string("Avatars/") + name, {256, 256}}));
  }
  PlayerPanels(e, gm);
}
