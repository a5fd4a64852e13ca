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
  // A top bar with the player on the left and the coins on the right.
  auto& avatar = scenekit::Picture(e, home.transform(), "Avatar", {{0, 1}, {60, -50}, {170, 170}});
  avatar.sprite = ui.m_PiecesSprite[0];
  ui.m_PlayerAvatar_Home = &avatar;
  auto& name =
      scenekit::Label(e, home.transform(), "Name", {{0, 1}, {255, -90}, {620, 90}}, "Guest", 52);
  name.alignment = engine::TextAlignment::MiddleLeft;
  name.bold = true;
  ui.m_PlayerName_Home = &name;
  auto& coins = scenekit::Label(e, home.transform(), "Coins", {{1, 1}, {-60, -90}, {260, 90}}, "0",
                                52, Color::FromBytes(255, 220, 120));
  coins.alignment = engine::TextAlignment::MiddleLeft;
  coins.bold = true;
  ui.currencyUI = &coins;
  scenekit::Picture(e, home.transform(), "CoinIcon", {{1, 1}, {-336, -94}, {82, 82}}).sprite =
      scenekit::UiSprite("Icons/Coin");
  auto& title = scenekit::Label(e, home.transform(), "Title", {{0.5f, 1}, {0, -300}, {1700, 190}},
                                "CORNER CHESS 3D", 132, Color::FromBytes(255, 204, 80));
  title.bold = true;

  auto& play =
      scenekit::Picture(e, home.transform(), "PlayButton", {{0.5f, 0.5f}, {0, -170}, {560, 180}},
                        Color::FromBytes(196, 120, 40));
  play.raycastTarget = true;
  scenekit::Label(e, play.transform(), "PlayLabel", {{0.5f, 0.5f}, {0, 0}, {560, 180}}, "PLAY", 84)
      .bold = true;
  play.gameObject().AddComponent<engine::Button>().onClick.AddListener(
      [&ui] { ui.M_OnClickPlayBTN(); });
}
