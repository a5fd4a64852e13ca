#include "scenes/MainScene.h"

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "frontend/UIManager.h"
#include "match/ProjectManager.h"
#include "scenes/SceneKit.h"

void BuildMainScene(engine::Engine& e) {
  using engine::Color;
  e.CreateObject("ProjectManager").AddComponent<ProjectManager>();
  auto& menu = e.CreateObject("UIManager");
  auto& ui = menu.AddComponent<UIManager>();
  ui.m_PiecesSprite = scenekit::AvatarSprites();

  auto& canvas = scenekit::Canvas(e, "Canvas");
  auto& home =
      scenekit::Picture(e, canvas.transform(), "MainPanel", {{0.5f, 0.5f}, {0, 0}, {1920, 1080}},
                        Color::FromBytes(40, 26, 18));
  ui.m_MainPanel = &home.gameObject();
  scenekit::Label(e, home.transform(), "Title", {{0.5f, 1}, {0, -140}, {1400, 160}},
                  "CORNER CHESS 3D", 110, Color::FromBytes(255, 204, 80));
  ui.m_PlayerAvatar_Home =
      &scenekit::Picture(e, home.transform(), "Avatar", {{0, 1}, {150, -150}, {180, 180}});
  ui.m_PlayerName_Home =
      &scenekit::Label(e, home.transform(), "Name", {{0, 1}, {460, -150}, {420, 70}}, "Guest", 48);
  ui.currencyUI = &scenekit::Label(e, home.transform(), "Coins", {{1, 1}, {-200, -150}, {300, 70}},
                                   "0", 48, Color::FromBytes(255, 220, 120));

  auto& play =
      scenekit::Picture(e, home.transform(), "PlayButton", {{0.5f, 0.5f}, {0, -80}, {520, 170}},
                        Color::FromBytes(196, 120, 40));
  play.raycastTarget = true;
  scenekit::Label(e, play.transform(), "PlayLabel", {{0.5f, 0.5f}, {0, 0}, {520, 170}}, "PLAY", 80);
  play.gameObject().AddComponent<engine::Button>().onClick.AddListener(
      [&ui] { ui.M_OnClickPlayBTN(); });
}
