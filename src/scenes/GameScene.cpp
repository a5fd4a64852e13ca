#include "scenes/GameScene.h"

#include <memory>
#include <string>

#include "engine/Animator.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/BoxCollider.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Layers.h"
#include "engine/Light.h"
#include "engine/Renderable.h"
#include "engine/SkyNames.h"
#include "engine/assets/SceneryMeshes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widget.h"
#include "frontend/MatchKeeper.h"
#include "frontend/PlayerManager.h"
#include "frontend/gameMusic.h"
#include "match/BoardCursor.h"
#include "match/BoardHighlights.h"
#include "match/GamePlayManager.h"
#include "match/LowClock.h"
#include "match/MatchSigns.h"
#include "match/MovesAndMaterial.h"
#include "match/Takeback.h"
#include "match/computer/HintGiver.h"
#include "presentation/BoardFraming.h"
#include "presentation/DisablePlayerAvatar.h"
#include "presentation/MoveList.h"
#include "presentation/OpeningView.h"
#include "presentation/SkyboxChanger.h"
#include "scenes/GameViews.h"
#include "scenes/LeaveViews.h"
#include "scenes/MoveListViews.h"
#include "scenes/PieceTemplates.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenery.h"
#include "scenes/SignColours.h"
#include "services/AdsManager.h"

namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

void PlayerPanels(engine::Engine& e, GamePlayManager& gm) {
  auto& canvas = scenekit::Canvas(e, "Canvas");
  auto& moves = gm.gameObject().AddComponent<MovesAndMaterial>();
  // Slot 0 (the local player) sits in the bottom-left corner, slot 1 (the
  // opponent) in the top-right, clear of the board between them.
  const struct {
    Vector2 anchor;
    float side;
  } slots[] = {{{0, 0}, 1}, {{1, 1}, -1}};
  for (int i = 0; i < 2; ++i) {
    const Vector2 a = slots[i].anchor;
    const float s = slots[i].side;
    // Names are unique in the scene, so scripts can point at each one.
    const std::string who = i == 0 ? "Player" : "Opponent";
    auto& panel = scenekit::Picture(e, canvas.transform(), who + "Panel",
                                    {a, {s * 20, s * 20}, {480, 150}}, Color{0, 0, 0, 0.45f});
    // The turn indicator is a glowing frame round the panel of the side to move.
    auto& outline =
        scenekit::Picture(e, panel.transform(), who + "TurnIndicator",
                          {{0.5f, 0.5f}, {0, 0}, {480, 150}}, Color::FromBytes(255, 196, 64));
    outline.sprite = scenekit::UiSprite("UI/Frame");
    gm.m_PlayerTurnIndicator[i] = &outline.gameObject();
    gm.m_PlayerAvatars[i] =
        &scenekit::Picture(e, panel.transform(), who + "Avatar", {{0, 0.5f}, {18, 0}, {118, 118}});
    auto& name = scenekit::Label(e, panel.transform(), who + "Name",
                                 {{0, 0.5f}, {158, 30}, {300, 50}}, "", 34);
    name.alignment = engine::TextAlignment::MiddleLeft;
    name.bold = true;
    name.bestFit = true;  // a long name on one line, clear of the clock
    gm.m_PlayerNamesText[i] = &name;
    // Where the clocks are black (the park), they stand on a light face, as a
    // chess clock's digits do; the match shows it there.
    auto& face =
        scenekit::Picture(e, panel.transform(), who + "ClockFace",
                          {{0, 0.5f}, {146, -28}, {176, 64}}, Color::FromBytes(242, 236, 222));
    face.gameObject().SetActive(false);
    gm.m_ClockFaces[i] = &face.gameObject();
    auto& clock =
        scenekit::Label(e, panel.transform(), who + "Clock", {{0, 0.5f}, {158, -28}, {300, 60}},
                        "10:00", 48, Color::FromBytes(255, 236, 200));
    clock.alignment = engine::TextAlignment::MiddleLeft;
    gm.m_TimerValue[i] = &clock;
    // How far ahead in captures this side is, as "+3"; empty when not ahead.
    auto& material =
        scenekit::Label(e, panel.transform(), who + "Material", {{1, 0.5f}, {-24, -28}, {140, 60}},
                        "", 40, Color::FromBytes(255, 204, 80));
    material.alignment = engine::TextAlignment::MiddleRight;
    material.bold = true;
    moves.material[i] = &material;
  }
  gm.Txt_ActiveTimer = gm.m_TimerValue[0];

  // The opponent shows itself as the match starts: a large copy of its
  // panel's avatar under that panel, fading out after a few seconds.
  auto& intro = scenekit::Picture(e, canvas.transform(), "OpponentIntroAvatar",
                                  {{1, 1}, {-40, -190}, {240, 240}});
  intro.gameObject().AddComponent<engine::Animator>().states = {"Shown", "FadeOut"};
  intro.gameObject().AddComponent<DisablePlayerAvatar>().source = gm.m_PlayerAvatars[1];

  // The moves played, in the bottom-right corner, clear of both panels.
  moves.list =
      &movelistviews::Build(e, canvas.transform(), "MoveList", {{1, 0}, {-20, 20}, {330, 400}});

  auto& toggle =
      scenekit::Picture(e, canvas.transform(), "ChessBoardToggle", {{1, 0}, {-20, 440}, {120, 120}},
                        Color::FromBytes(250, 250, 250));
  toggle.raycastTarget = true;
  toggle.gameObject().AddComponent<engine::Toggle>();
  gm.m_ChessBoardToggle = &toggle.gameObject();
}

// A sign on the board: a solid shape in a bright colour over a wider dark
// outline of the same shape, so that it stands out on light and dark squares.
engine::Prefab Sign(const char* name, const char* shape, Color fill, Color outline) {
  return {name, [shape = std::string(shape), fill, outline](engine::GameObject& g) {
            // See-through things draw in the order they were made: the
            // outline first, so that the fill lies over it.
            auto& under = g.engine().CreateObject(std::string(g.name) + "Outline", &g.transform());
            under.transform().localPosition({0, -0.005f, 0});
            auto& rim = under.AddComponent<engine::Renderable>();
            rim.mesh = "Board/" + shape + "Outline";
            rim.material = "Marker";
            rim.color = outline;
            auto& look = g.AddComponent<engine::Renderable>();
            look.mesh = "Board/" + shape;
            look.material = "Marker";
            look.color = fill;
          }};
}

engine::Button& PanelButton(engine::Engine& e, engine::Transform& parent, const std::string& name,
                            const scenekit::Place& at, const std::string& label) {
  auto& face = scenekit::Picture(e, parent, name, at, Color::FromBytes(60, 44, 30));
  face.raycastTarget = true;
  // Bold, as every button of the menus.
  scenekit::Label(e, face.transform(), name + "Label", {{0.5f, 0.5f}, {0, 0}, at.size}, label, 36)
      .bold = true;
  return face.gameObject().AddComponent<engine::Button>();
}

// A promotion panel: queen, rook, bishop, knight of one colour; each button
// passes its template index.
engine::GameObject& PromotionPanel(engine::Engine& e, engine::Transform& canvas,
                                   GamePlayManager& gm, const char* name, int firstIndex) {
  auto& panel =
      scenekit::Picture(e, canvas, name, {{0.5f, 0.5f}, {0, 0}, {900, 260}}, Color{0, 0, 0, 0.7f});
  const struct {
    const char* label;
    int offset;  // from the colour's king template
  } choices[] = {{"Queen", 1}, {"Rook", 4}, {"Bishop", 3}, {"Knight", 2}};
  // Each choice shows its piece in the promoting side's colour.
  const bool white = firstIndex == 0;
  // "Promote..." keeps the buttons' names clear of the pieces' ("WhiteQueen").
  const std::string colour = white ? "PromoteWhite" : "PromoteBlack";
  float x = -330;
  for (const auto& c : choices) {
    const int index = firstIndex + c.offset;
    auto& button = PanelButton(e, panel.transform(), colour + c.label,
                               {{0.5f, 0.5f}, {x, 0}, {200, 200}}, c.label);
    button.onClick.AddListener([&gm, index] { gm.M_PawnEndPosition(index); });
    auto& face = *button.gameObject().GetComponent<engine::Image>();
    face.color = white ? Color::FromBytes(60, 44, 30) : Color::FromBytes(214, 200, 176);
    auto& label = *button.gameObject()
                       .transform()
                       .children()
                       .front()
                       ->gameObject()
                       ->GetComponent<engine::Text>();
    label.anchorMin = label.anchorMax = label.pivot = {0.5f, 0};
    label.anchoredPosition = {0, 14};
    label.sizeDelta = {200, 44};
    label.fontSize = 30;
    label.color = white ? Color::white : Color::FromBytes(40, 28, 18);
    auto& icon = scenekit::Picture(
        e, button.transform(), colour + c.label + "Icon", {{0.5f, 1}, {0, -14}, {126, 126}},
        white ? Color::FromBytes(250, 244, 230) : Color::FromBytes(34, 28, 24));
    icon.sprite = scenekit::UiSprite(std::string("Icons/") + c.label);
    x += 220;
  }
  panel.gameObject().SetActive(false);
  return panel.gameObject();
}

// The end panels: winner, loser and draw, each opaque, with its headline, the
// reason the match ended (the match's signs fill it in) and its way home.
void EndPanels(engine::Engine& e, engine::Transform& canvas, GamePlayManager& gm,
               MatchSigns& signs) {
  const Color panelColour = Color::FromBytes(26, 17, 10);
  const Color reasonColour = Color::FromBytes(255, 236, 200);
  auto reason = [&](engine::Image& panel, const char* name, float fromTop) {
    return &scenekit::Label(e, panel.transform(), name, {{0.5f, 1}, {0, fromTop}, {900, 56}}, "",
                            40, reasonColour);
  };
  auto& winner = scenekit::Picture(e, canvas, "GameWinnerPanel",
                                   {{0.5f, 0.5f}, {0, 0}, {1000, 700}}, panelColour);
  scenekit::Label(e, winner.transform(), "VictoryTitle", {{0.5f, 1}, {0, -80}, {900, 110}},
                  "VICTORY", 84, Color::FromBytes(255, 204, 80))
      .bold = true;
  signs.m_VictoryReason = reason(winner, "VictoryReason", -160);
  gm.m_WinnerAvatarWinnerPanel = &scenekit::Picture(e, winner.transform(), "VictoryAvatar",
                                                    {{0.5f, 0.5f}, {0, 30}, {200, 200}});
  gm.WinnerCoins =
      &scenekit::Label(e, winner.transform(), "VictoryCoins", {{0.5f, 0.5f}, {30, -110}, {300, 70}},
                       "", 52, Color::FromBytes(255, 220, 120));
  gm.WinnerCoins->bold = true;
  scenekit::Picture(e, winner.transform(), "VictoryCoinIcon",
                    {{0.5f, 0.5f}, {-110, -110}, {66, 66}})
      .sprite = scenekit::UiSprite("Icons/Coin");
  auto& claim =
      PanelButton(e, winner.transform(), "Claim", {{0.5f, 0}, {0, 90}, {360, 100}}, "CLAIM");
  claim.onClick.AddListener([&gm] { gm.M_winnerClaimCoins(); });
  // The happy way out is the bright one.
  claim.gameObject().GetComponent<engine::Image>()->color = Color::FromBytes(196, 120, 40);
  winner.gameObject().SetActive(false);
  gm.m_GameWinnerPanel = &winner.gameObject();

  auto& over = scenekit::Picture(e, canvas, "GameoverPanel", {{0.5f, 0.5f}, {0, 0}, {1000, 700}},
                                 panelColour);
  scenekit::Label(e, over.transform(), "DefeatTitle", {{0.5f, 1}, {0, -70}, {900, 100}}, "DEFEAT",
                  76, Color::FromBytes(230, 120, 90))
      .bold = true;
  signs.m_DefeatReason = reason(over, "GameoverReason", -140);
  scenekit::Label(e, over.transform(), "GameoverCaption", {{0.5f, 1}, {0, -195}, {900, 40}},
                  "WINNER", 28, Color::FromBytes(255, 204, 80))
      .bold = true;
  gm.m_WinnerName = &scenekit::Label(e, over.transform(), "GameoverWinnerName",
                                     {{0.5f, 1}, {0, -245}, {900, 64}}, "", 52);
  gm.m_WinnerName->bold = true;
  gm.m_WinnerAvatar = &scenekit::Picture(e, over.transform(), "GameoverAvatar",
                                         {{0.5f, 0.5f}, {-300, -40}, {200, 200}});
  gm.DialogText = &scenekit::Label(e, over.transform(), "GameoverDialog",
                                   {{0.5f, 0.5f}, {120, -40}, {560, 200}}, "", 32);
  PanelButton(e, over.transform(), "GameoverHome", {{0.5f, 0}, {0, 90}, {360, 100}}, "HOME")
      .onClick.AddListener([&gm] { gm.M_GoToHome(); });
  over.gameObject().SetActive(false);
  gm.m_GameoverPanel = &over.gameObject();

  auto& draw =
      scenekit::Picture(e, canvas, "DrawPanel", {{0.5f, 0.5f}, {0, 0}, {900, 500}}, panelColour);
  scenekit::Label(e, draw.transform(), "DrawTitle", {{0.5f, 0.5f}, {0, 110}, {800, 100}}, "DRAW",
                  72)
      .bold = true;
  signs.m_DrawReason = reason(draw, "DrawReason", -200);
  PanelButton(e, draw.transform(), "DrawHome", {{0.5f, 0}, {0, 90}, {360, 100}}, "HOME")
      .onClick.AddListener([&gm] { gm.M_GoToHome(); });
  draw.gameObject().SetActive(false);
  gm.m_DrawPanel = &draw.gameObject();

  // Online, when the connection drops: no result, only the way home.
  auto& exit = scenekit::Picture(e, canvas, "GameExitPopup", {{0.5f, 0.5f}, {0, 0}, {900, 500}},
                                 panelColour);
  scenekit::Label(e, exit.transform(), "GameExitText", {{0.5f, 0.5f}, {0, 80}, {800, 160}},
                  "CONNECTION LOST", 60)
      .bold = true;
  PanelButton(e, exit.transform(), "GameExitHome", {{0.5f, 0}, {0, 90}, {360, 100}}, "HOME")
      .onClick.AddListener([&gm] { gm.M_GoToHome(); });
  exit.gameObject().SetActive(false);
  gm.GameExitPopup = &exit.gameObject();
}

// CHECK! and CHECKMATE! stand beside the panel of the side they concern; the
// match's signs move them there with every move.
MatchSigns& Alerts(engine::Engine& e, engine::Transform& canvas, GamePlayManager& gm) {
  auto& signs = gm.gameObject().AddComponent<MatchSigns>();
  auto& check = scenekit::Label(e, canvas, "CheckAlert", {{0, 0}, {30, 190}, {640, 100}}, "CHECK!",
                                72, Color::FromBytes(255, 90, 60));
  check.bold = true;
  check.gameObject().SetActive(false);
  gm.m_CheckAlert = &check.gameObject();
  signs.m_CheckAlert = &check;
  auto& mate = scenekit::Label(e, canvas, "CheckMateAlert", {{0, 0}, {30, 190}, {640, 100}},
                               "CHECKMATE!", 72, Color::FromBytes(255, 60, 40));
  mate.bold = true;
  mate.gameObject().SetActive(false);
  gm.m_CheckMateAlert = &mate.gameObject();
  signs.m_CheckMateAlert = &mate;
  return signs;
}

// The computer opponent's turn, shown while it thinks: on a dark plate right
// under the opponent's panel, where it reads on any scenery and leaves the
// far corner of the board and the tavern's trophy in view.
void ThinkingText(engine::Engine& e, engine::Transform& canvas, GamePlayManager& gm) {
  // Just under the opponent's panel (top right, 480 x 150 at 20 from the
  // corner), over the opponent's fading avatar.
  auto& plate = scenekit::Picture(e, canvas, "ThinkingText", {{1, 1}, {-20, -180}, {480, 60}},
                                  Color{0, 0, 0, 0.6f});
  plate.raycastTarget = false;  // taps go on to the board beneath
  scenekit::Label(e, plate.transform(), "ThinkingTextLabel", {{0.5f, 0.5f}, {0, 0}, {460, 60}},
                  "AI is thinking...", 36, Color::FromBytes(255, 230, 180))
      .bold = true;
  plate.gameObject().SetActive(false);
  gm.ThinkingText = &plate.gameObject();
}

// Online, while a connection is away: a plate where the computer's thinking
// shows offline, under the opponent's panel, over the running match.
void ConnectionNote(engine::Engine& e, engine::Transform& canvas, GamePlayManager& gm) {
  auto& plate = scenekit::Picture(e, canvas, "ConnectionNote", {{1, 1}, {-20, -180}, {560, 60}},
                                  Color{0, 0, 0, 0.6f});
  plate.raycastTarget = false;  // the board stays in play beneath
  gm.m_ConnectionNoteText =
      &scenekit::Label(e, plate.transform(), "ConnectionNoteLabel",
                       {{0.5f, 0.5f}, {0, 0}, {540, 60}}, "", 34, Color::FromBytes(255, 210, 120));
  gm.m_ConnectionNoteText->bold = true;
  plate.gameObject().SetActive(false);
  gm.m_ConnectionNote = &plate.gameObject();
}

// HINT under the door, offline while a person is to move: the piece, then its square.
void HintControl(engine::Engine& e, engine::Transform& canvas, GamePlayManager& gm) {
  auto& hints = gm.gameObject().AddComponent<HintGiver>();
  auto& face = scenekit::Picture(e, canvas, "HintButton", {{0, 1}, {20, -145}, {110, 110}},
                                 Color{0, 0, 0, 0.45f});
  face.raycastTarget = true;
  scenekit::Label(e, face.transform(), "HintButtonLabel", {{0.5f, 0.5f}, {0, 0}, {110, 110}}, "?",
                  64, Color::FromBytes(255, 236, 200))
      .bold = true;
  face.gameObject().AddComponent<engine::Button>().onClick.AddListener([&hints] { hints.Press(); });
  face.gameObject().SetActive(false);
  hints.button = &face.gameObject();
}

// Under the hint, against the computer: takes back the player's last move and its answer.
void TakebackControl(engine::Engine& e, engine::Transform& canvas, GamePlayManager& gm) {
  auto& takeback = gm.gameObject().AddComponent<Takeback>();
  auto& face = scenekit::Picture(e, canvas, "TakebackButton", {{0, 1}, {20, -270}, {110, 110}},
                                 Color{0, 0, 0, 0.45f});
  face.raycastTarget = true;
  auto& icon = scenekit::Picture(e, face.transform(), "TakebackButtonIcon",
                                 {{0.5f, 0.5f}, {0, 0}, {78, 78}}, Color::FromBytes(255, 236, 200));
  icon.sprite = scenekit::UiSprite("Icons/Takeback");
  face.gameObject().AddComponent<engine::Button>().onClick.AddListener(
      [&takeback] { takeback.Press(); });
  face.gameObject().SetActive(false);
  takeback.button = &face.gameObject();
  takeback.icon = &icon;
}

void Sounds(engine::Engine& e, GamePlayManager& gm) {
  auto& sounds = e.CreateObject("GameSounds");
  gm.gameSounds = &sounds.AddComponent<engine::AudioSource>();
  gm.pieceMove = scenekit::Clip(e, "Audio/PieceMove", 0.3);
  gm.pieceKill = scenekit::Clip(e, "Audio/PieceKill", 0.6);
  gm.checkSound = scenekit::Clip(e, "Audio/Check", 0.8);
  gm.checkMateSound = scenekit::Clip(e, "Audio/CheckMate", 1.6);
  gm.promotionSound = scenekit::Clip(e, "Audio/Promotion", 1.0);
  gm.winnerSound = scenekit::Clip(e, "Audio/Winner", 2.5);
  // A low clock turns red, beats and ticks.
  auto& lowClock = gm.gameObject().AddComponent<LowClock>();
  lowClock.tick = scenekit::Clip(e, "Audio/ClockTick", 0.12);
  lowClock.sounds = gm.gameSounds;
}

}  // namespace

void BuildGameScene(engine::Engine& e) {
  auto& controller = e.CreateObject("GamePlayManager");
  auto& gm = controller.AddComponent<GamePlayManager>();
  gm.chessmanTemplates = MakePieceTemplates();
  // Each move is stored as it is made, beside the match's history record.
  controller.AddComponent<MatchKeeper>().match = &gm;
  // A match's result goes to the profile and the history; an advert follows it.
  MatchContext::Current().results = &PlayerManager::Results();
  MatchContext::Current().followUp = &AdsManager::FollowUp();

  // Scenery. The two boards serve both environments.
  auto& tavern = scenery::Tavern(e);
  auto& tavernTable = gameviews::Table(e, tavern.transform(), "Scenery/TavernTable", Color::white);
  scenery::DressTable(tavernTable, "TableWood");
  auto& park = scenery::Park(e);
  auto& parkTable = gameviews::Table(e, park.transform(), "Scenery/ParkTable", Color::white);
  scenery::DressTable(parkTable, "TableStone");
  gm.tavern = &tavern;
  gm.park = &park;
  gm.woodenBoard_tavern = &scenery::Board(e, "WoodenBoard", "Board/Wood");
  gm.marbleBoard_tavern = &scenery::Board(e, "MarbleBoard", "Board/Marble");

  // What touches land on: the playing surface, top at height 0, covering 0..8.
  auto& plane = e.CreateObject("ChessPlane");
  plane.layer = engine::Layers::NameToLayer("ChessPlane");
  auto& collider = plane.AddComponent<engine::BoxCollider>();
  collider.center = {4, -0.05f, 4};
  collider.size = {8, 0.1f, 8};

  gm.m_CameraTavern = &gameviews::CameraRig(e, "CameraTavern", tavernTable, engine::sky::kTavern);
  gm.m_CameraPark = &gameviews::CameraRig(e, "CameraPark", parkTable, engine::sky::kPark);
  gameviews::Trophy(e, tavern.transform()).GetComponent<engine::Renderable>()->material = "Gold";
  gameviews::SkyChooser(e, park.transform());
  // The park opens on its trees and sky, and looks up again at a sky chosen.
  engine::Ref<OpeningView> opening = &gm.m_CameraPark->GetComponentInChildren<BoardFraming>()
                                          ->gameObject()
                                          .AddComponent<OpeningView>();
  park.FindChild(gameviews::kSkyDropdown)
      ->GetComponent<engine::Dropdown>()
      ->onValueChanged.AddListener([opening](int) {
        if (opening) {
          opening->Play();
        }
      });
  gameviews::FreeLookCamera(e);

  // The lamp over the table: its pool of light takes in the board and the
  // captured pieces, and fades out before the walls.
  auto& spot = e.CreateObject("Spotlight");
  spot.transform().position(assets::kLampBulb);
  spot.transform().LookAt({4.4f, 0, 4.2f});
  auto& spotLight = spot.AddComponent<engine::Light>();
  spotLight.type = engine::LightType::Spot;
  spotLight.color = Color::FromBytes(255, 222, 182);
  spotLight.spotAngle = 80;
  spotLight.range = 20;
  gm.spotlight = &spotLight;

  // Afternoon sun from white's left, so the pieces' shadows fall across the board.
  auto& sun = e.CreateObject("Directional Light");
  sun.transform().eulerAngles({45, 65, 0});
  auto& sunLight = sun.AddComponent<engine::Light>();
  sunLight.type = engine::LightType::Directional;
  sunLight.color = Color::FromBytes(255, 242, 222);
  gm.directionalLight = &sunLight;
  // The park's sky chooser lights the park as each sky would: Evening, Day
  // (the sun as set above), Sunset, Night.
  if (auto* sky = park.FindChild(gameviews::kSkyDropdown)) {
    auto& changer = *sky->GetComponent<SkyboxChanger>();
    changer.Sun = &sunLight;
    changer.Lights = {
        {Color::FromBytes(52, 44, 46), Color::FromBytes(255, 196, 150), 0.9f},
        {e.renderSettings().ambientLight, sunLight.color, 1.25f},
        {Color::FromBytes(62, 40, 34), Color::FromBytes(255, 150, 90), 0.8f},
        {Color::FromBytes(14, 18, 36), Color::FromBytes(140, 160, 225), 0.35f},
    };
  }
  e.renderSettings().fogColor = Color::FromBytes(46, 32, 22);
  e.renderSettings().fogDensity = 0.02f;

  // The run has one music player: when the menu's lives on, the match plays its
  // place's tune on it, so the music switch holds in the match as well.
  engine::AudioSource* music = gameMusic::instance() ? gameMusic::instance()->source() : nullptr;
  if (!music) {
    music = &e.CreateObject("Music").AddComponent<engine::AudioSource>();
    music->loop(true);
    music->volume(0.6f);
  }
  gm.mainMusic = music;
  gm.tavernMusic = scenekit::Clip(e, "Audio/Tavern", 96);
  gm.parkMusic = scenekit::Clip(e, "Audio/Park", 96);

  gm.m_PiecesSprite = scenekit::AvatarSprites();
  PlayerPanels(e, gm);
  // The toggle shows only in the park, so it switches the park's view.
  gameviews::BindBoardViewSwitch(*gm.m_ChessBoardToggle, *gm.m_CameraPark);
  Sounds(e, gm);

  auto& highlights = controller.AddComponent<BoardHighlights>();
  using signs::kSigns;
  highlights.m_GreenHighlight = Sign("GreenHighlight", "Dot", kSigns[0].fill, kSigns[0].outline);
  highlights.m_CaptureHighlight =
      Sign("CaptureHighlight", "Ring", kSigns[1].fill, kSigns[1].outline);
  highlights.m_BlueHighlight = Sign("BlueHighlight", "Frame", kSigns[2].fill, kSigns[2].outline);
  highlights.m_LastMoveHighlight =
      Sign("LastMoveHighlight", "Corners", kSigns[3].fill, kSigns[3].outline);
  highlights.m_CheckHighlight = Sign("CheckHighlight", "Square", kSigns[4].fill, kSigns[4].outline);
  controller.AddComponent<BoardCursor>().m_CursorMarker =
      Sign("BoardCursor", "Cursor", kSigns[5].fill, kSigns[5].outline);

  auto& canvas = *e.Find("Canvas");
  MatchSigns& signs = Alerts(e, canvas.transform(), gm);
  ThinkingText(e, canvas.transform(), gm);
  ConnectionNote(e, canvas.transform(), gm);
  gm.m_WhiteChessManPiecesPanel = &PromotionPanel(e, canvas.transform(), gm, "WhitePromotion", 0);
  gm.m_BlackChessManPiecesPanel = &PromotionPanel(e, canvas.transform(), gm, "BlackPromotion", 6);
  EndPanels(e, canvas.transform(), gm, signs);
  // Before the door's popup, which must lie over it.
  HintControl(e, canvas.transform(), gm);
  TakebackControl(e, canvas.transform(), gm);
  gameviews::LeaveControls(e, canvas.transform(), gm);

  // Both rigs frame the board clear of the players' panels and the corners'
  // controls.
  for (engine::GameObject* rig : {gm.m_CameraTavern, gm.m_CameraPark}) {
    auto* framing = rig->GetComponentInChildren<BoardFraming>();
    for (const char* control : {"PlayerPanel", "OpponentPanel", "LeaveButton", "HintButton",
                                "TakebackButton", "ChessBoardToggle", "MoveList"}) {
      framing->m_KeepClear.emplace_back(canvas.FindChild(control)->GetComponent<engine::Widget>());
    }
    framing->m_KeepClear.emplace_back(
        park.FindChild(gameviews::kSkyDropdown)->GetComponent<engine::Widget>());
  }
}
