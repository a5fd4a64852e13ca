#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "MatchSceneFixture.h"
#include "engine/InputFeed.h"
#include "engine/Light.h"
#include "engine/Renderable.h"
#include "engine/SkyNames.h"
#include "engine/assets/MeshCatalog.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widget.h"
#include "match/PieceHost.h"
#include "presentation/BoardFraming.h"
#include "presentation/Camera.h"
#include "presentation/CameraTest.h"
#include "support/VectorExpect.h"

namespace {

using engine::Vector2;
using engine::Vector3;

// Where a drag starts: a screen point on no square and no control.
constexpr Vector2 kBelowTheBoard{640, 20};

class CameraRigsTest : public MatchSceneFixture {
 protected:
  ~CameraRigsTest() override {
    // The mode and turn index outlive scenes: the joiner's must not leak.
    engine.reset();
    MatchContext::Current() = {};
  }

  GamePlayManager& OpenIn(const char* table, bool joinerOnline = false) {
    prefs->SetString("TableType", table);
    if (joinerOnline) {
      // As the online layer leaves it before the match loads.
      auto& manager = engine->CreateObject("ProjectManager");
      engine->DontDestroyOnLoad(manager);
      manager.AddComponent<ProjectManager>().m_GameType = GameType::Online;
      TurnManager::myTurnIndex() = 2;
    }
    GamePlayManager& gm = OpenMatch();
    TiltDownOntoTheBoard();
    return gm;
  }

  engine::Camera& MainCamera() {
    engine::Camera* camera = engine::Camera::main(*engine);
    EXPECT_NE(camera, nullptr);
    return *camera;
  }
  // Unqualified Camera is the presentation component, not engine::Camera; both sit on the same
  // object.
  Camera& BoardView() { return *MainCamera().gameObject().GetComponent<Camera>(); }

  // The mouse as a backend reports it, in window pixels (top-left origin).
  engine::Vector2 Window(Vector2 p) const { return {p.x, engine->screenSize().y - p.y}; }
  // A drag with the left button from a screen point, by `step` pixels a frame.
  void Drag(Vector2 from, Vector2 step, int frames) {
    // The press gets a frame of its own before the first move. A drag of 20 frames by {15, 0} from
    // x = 640 ends at x = 940 and takes 22 ticks, counting press and release.
    feed.MouseButton(0, true, Window(from));
    engine->Tick(1.0 / 60);
    for (int i = 0; i < frames; ++i) {
      from += step;
      feed.MouseMove(Window(from));
      engine->Tick(1.0 / 60);
    }
    feed.MouseButton(0, false, Window(from));
    engine->Tick(1.0 / 60);
  }
  // A click at a screen point, through the engine's own hit test.
  void Click(Vector2 at) {
    // Press and release fall in separate frames, so the engine sees the button held before it goes
    // up.
    feed.MouseButton(0, true, Window(at));
    engine->Tick(1.0 / 60);
    feed.MouseButton(0, false, Window(at));
    engine->Tick(1.0 / 60);
  }
  // Aims at the centre of the control's rectangle, so the click passes the hit test like a
  // player's. A missing control fails the test but returns from this helper alone; the caller runs
  // on.
  void Press(const char* name) {
    engine::GameObject* control = engine->Find(name);
    ASSERT_NE(control, nullptr) << name;
    Click(control->GetComponent<engine::Widget>()->screenRect().center());
  }

  // Binds to the engine of the base class, which must exist before this member is initialised.
  engine::InputFeed feed{*engine};
};

struct StartCase {
  const char* name;
  const char* table;
  bool joinerOnline;
  const char* rig;
  float rigYaw;
  Vector2 ownKingCorner;  // the local player's king square
};

// The window shapes a player holds: phones upright (9:19.5, 9:16), a tablet
// (4:3), a wide screen (16:9) and an ultra-wide one (21:9).
struct WindowShape {
  const char* name;
  Vector2 size;
};
constexpr WindowShape kShapes[] = {{"Upright9x19", {720, 1560}},
                                   {"Upright9x16", {720, 1280}},
                                   {"Tablet4x3", {1024, 768}},
                                   {"Wide16x9", {1280, 720}},
                                   {"UltraWide21x9", {2520, 1080}}};

class StartingView : public CameraRigsTest,
                     public ::testing::WithParamInterface<std::tuple<StartCase, WindowShape>> {};

TEST_P(StartingView, ShowsTheWholeBoardFromThePlayersSide) {
  const auto& [c, shape] = GetParam();
  engine->SetScreenSize(shape.size);
  auto& gm = OpenIn(c.table, c.joinerOnline);
  engine::Camera& camera = MainCamera();
  ASSERT_EQ(camera.transform().parent()->gameObject()->name, c.rig);
  const Vector3 rigEuler{BoardFraming::TiltFor(shape.size.x / shape.size.y), c.rigYaw, 0};
  EXPECT_LT(engine::Angle(camera.transform().parent()->rotation(), engine::Euler(rigEuler)), 1e-2f);
  EXPECT_GT(camera.fieldOfView, CameraTest::kMinFieldOfView) << "there is room to zoom both ways";
  EXPECT_LT(camera.fieldOfView, CameraTest::kMaxFieldOfView);

  const Vector2 screen = engine->screenSize();
  // The corners' controls, those the environment shows.
  std::vector<engine::Rect> panels;
  for (const char* name :
       {"PlayerPanel", "OpponentPanel", "ChessBoardToggle", "SkyDropdown", "LeaveButton"}) {
    if (const engine::GameObject* control = engine->Find(name)) {
      panels.push_back(control->GetComponent<engine::Widget>()->screenRect());
    }
  }
  ASSERT_GE(panels.size(), 2u);
  auto onScreen = [&](const Vector3& world, const std::string& what) {
    const Vector3 p = camera.WorldToScreenPoint(world);
    EXPECT_GT(p.z, 0) << what;
    EXPECT_GT(p.x, 0.01f * screen.x) << what;
    EXPECT_LT(p.x, 0.99f * screen.x) << what;
    EXPECT_GT(p.y, 0.01f * screen.y) << what;
    EXPECT_LT(p.y, 0.99f * screen.y) << what;
    for (const engine::Rect& panel : panels) {
      EXPECT_FALSE(panel.Contains({p.x, p.y})) << what << " is under a control";
    }
    return Vector2(p.x, p.y);
  };
  // Every square's corners, and every piece from its foot to the top of its head.
  for (int x = 0; x <= 8; ++x) {
    for (int z = 0; z <= 8; ++z) {
      onScreen({static_cast<float>(x), 0, static_cast<float>(z)},
               "square corner " + std::to_string(x) + "," + std::to_string(z));
    }
  }
  for (ChessPiece* p : gm.board.m_ActivePieces) {
    const Vector3 foot = PieceHost::Of(p)->transform().position();
    const std::string on = std::to_string(p->currentX) + "," + std::to_string(p->currentY);
    onScreen(foot, "foot of the piece on " + on);
    onScreen(foot + Vector3(0, 1.3f, 0), "top of the piece on " + on);
  }
  // Black's corner is far from white's side and white's from black's: every
  // piece shows three quarters of its height or more over those nearer the
  // camera, so that a crowded corner reads piece by piece.
  struct Shown {
    float x, halfWidth, foot, top;  // screen pixels, y up
    std::string on;
  };
  std::vector<Shown> shown;
  for (ChessPiece* p : gm.board.m_ActivePieces) {
    const engine::GameObject& host = PieceHost::Of(p)->gameObject();
    const auto* look = host.GetComponentInChildren<engine::Renderable>();
    ASSERT_NE(look, nullptr);
    const std::optional<assets::Mesh> mesh = assets::MakeMesh(look->mesh);
    ASSERT_TRUE(mesh) << look->mesh;
    const assets::Bounds b = mesh->bounds();
    const Vector3 foot = host.transform().position();
    const Vector3 f = camera.WorldToScreenPoint(foot);
    const Vector3 t = camera.WorldToScreenPoint(foot + Vector3(0, b.max.y, 0));
    const Vector3 side = camera.WorldToScreenPoint(foot + camera.transform().right() * b.max.x);
    shown.push_back({f.x, std::abs(side.x - f.x), f.y, t.y,
                     std::to_string(p->currentX) + "," + std::to_string(p->currentY)});
  }
  for (const Shown& near : shown) {
    for (const Shown& far : shown) {
      // The nearer piece stands lower on the screen; their bodies share columns.
      if (&near == &far || near.foot >= far.foot ||
          std::abs(near.x - far.x) >= 0.8f * (near.halfWidth + far.halfWidth)) {
        continue;
      }
      const float visible = (far.top - std::max(near.top, far.foot)) / (far.top - far.foot);
      EXPECT_GE(visible, 0.75f) << "the piece on " << far.on << " behind the one on " << near.on;
    }
  }
  if (const engine::GameObject* trophy = engine->Find("Trophy"); trophy && !c.joinerOnline) {
    const Vector3 at = trophy->transform().position();
    onScreen(at, "the trophy's foot");
    onScreen(at + Vector3(0, BoardFraming::kPieceHeight * trophy->transform().lossyScale().y, 0),
             "the trophy's top");
  }
  // The player's own corner is nearest: in the lower part of the screen.
  const Vector2 own = onScreen(GamePlayManager::GetTileCenter(static_cast<int>(c.ownKingCorner.x),
                                                              static_cast<int>(c.ownKingCorner.y)),
                               "own king");
  EXPECT_LT(own.y, 0.45f * screen.y);
  // The switch took the pose the player starts with, after the turn to black's side.
  ExpectNear(BoardView().m_Position, camera.transform().position());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartingView,
    ::testing::Combine(
        ::testing::Values(StartCase{"Tavern", "tavern", false, "CameraTavern", 0, {0, 0}},
                          StartCase{"Park", "park", false, "CameraPark", 0, {0, 0}},
                          StartCase{
                              "TavernJoinerOnline", "tavern", true, "CameraTavern", 180, {7, 7}},
                          StartCase{"ParkJoinerOnline", "park", true, "CameraPark", 180, {7, 7}}),
        ::testing::ValuesIn(kShapes)),
    [](const auto& c) {
      return std::string(std::get<0>(c.param).name) + "_" + std::get<1>(c.param).name;
    });

// The park, a place a player paid for, opens looking out over its lawn and
// trees with the sky above them, then tilts down onto the board; a new sky
// from the chooser is looked up at the same way. The tavern opens on the board.
TEST_F(CameraRigsTest, TheParkOpensOnItsSkyAndTiltsDownOntoTheBoard) {
  prefs->SetString("TableType", "park");
  OpenMatch();
  engine::Camera& camera = MainCamera();
  const engine::Transform& rig = *camera.transform().parent();
  // Degrees below the horizon the view looks.
  auto pitch = [&] { return glm::degrees(std::asin(-camera.transform().forward().y)); };
  auto looksAtTheBoard = [&] {
    EXPECT_LT(engine::Angle(camera.transform().rotation(), rig.rotation()), 1e-3f);
    const Vector3 corner = camera.WorldToScreenPoint({0, 0, 0});
    EXPECT_GT(corner.y, 0) << "white's corner in view";
  };
  EXPECT_NEAR(pitch(), OpeningView::kOutlookPitch, 0.5f);
  EXPECT_LT(pitch() - camera.fieldOfView / 2, -5) << "the sky over the top of the screen";
  EXPECT_LT(camera.WorldToScreenPoint({4, 0, 4}).y, 0) << "the board still below the screen";
  TiltDownOntoTheBoard();
  looksAtTheBoard();

  engine->Find("SkyDropdown")->GetComponent<engine::Dropdown>()->value(3);
  engine->Tick(1.0 / 60);
  EXPECT_NEAR(pitch(), OpeningView::kOutlookPitch, 0.5f) << "up at the night sky";
  TiltDownOntoTheBoard();
  looksAtTheBoard();

  FreshWorld();
  prefs->SetString("TableType", "tavern");
  OpenMatch();
  const engine::Transform& tavernView = MainCamera().transform();
  EXPECT_LT(engine::Angle(tavernView.rotation(), tavernView.parent()->rotation()), 1e-3f);
}

TEST_F(CameraRigsTest, ANewWindowShapeFramesTheBoardAgain) {
  OpenIn("tavern");
  engine::Camera& camera = MainCamera();
  const float wide = glm::length(camera.transform().localPosition());
  engine->SetScreenSize({720, 1280});
  engine->Tick(1.0 / 60);
  EXPECT_GT(glm::length(camera.transform().localPosition()), wide + 1) << "moved back to fit";
  ExpectNear(BoardView().m_Position, camera.transform().position());
  const Vector3 corner = camera.WorldToScreenPoint({8, 0, 0});
  EXPECT_LT(corner.x, 720);
}

TEST_F(CameraRigsTest, TheParksBoardControlSwitchesToTheOverviewAndBack) {
  auto& gm = OpenIn("park");
  engine::Camera& camera = MainCamera();
  engine::GameObject* table = engine->Find("Park")->FindChild("Table");
  ASSERT_EQ(BoardView().m_Table.get(), table);
  const Vector3 start = camera.transform().position();
  const engine::Quaternion startRotation = camera.transform().rotation();
  const float startFieldOfView = camera.fieldOfView;

  // The player turns and zooms first, then lets the turn die away.
  Drag(kBelowTheBoard, {12, -8}, 30);
  feed.Wheel(2);
  // Three seconds of frames without input.
  for (int i = 0; i < 180; ++i) {
    engine->Tick(1.0 / 60);
  }
  // Both asserts make sure the view really changed; otherwise the return to the start further down
  // would prove nothing.
  ASSERT_GT(engine::Angle(camera.transform().rotation(), startRotation), 1);
  ASSERT_NEAR(camera.fieldOfView, startFieldOfView - 4, 1e-3f);

  Press("ChessBoardToggle");
  // The overview is a fixed pose that does not depend on how far the player had turned or zoomed.
  // The table turns by 45 degrees too, matching the camera's yaw.
  ExpectNear(camera.transform().position(), {-9.5f, 18.1f, -9.3f});
  EXPECT_LT(engine::Angle(camera.transform().rotation(), engine::Euler(45, 45, 0)), 1e-2f);
  EXPECT_EQ(camera.fieldOfView, 22);
  EXPECT_LT(engine::Angle(table->transform().rotation(), engine::Euler(-90, 45, 0)), 1e-2f);
  EXPECT_EQ(gm.board.m_SelectedPiece, nullptr) << "the press is no board touch";
  // The whole board is in the overview.
  for (const Vector3 corner :
       {Vector3(0, 0, 0), Vector3(8, 0, 0), Vector3(0, 0, 8), Vector3(8, 0, 8)}) {
    const Vector3 p = camera.WorldToScreenPoint(corner);
    EXPECT_TRUE(engine::Rect({0, 0}, engine->screenSize()).Contains({p.x, p.y}));
  }

  // Going back restores the pose from the start of the match, not the one before the first press:
  // the drag and the two wheel steps are dropped.
  Press("ChessBoardToggle");
  ExpectNear(camera.transform().position(), start);
  EXPECT_LT(engine::Angle(camera.transform().rotation(), startRotation), 1e-2f);
  EXPECT_EQ(camera.fieldOfView, startFieldOfView);
  EXPECT_LT(engine::Angle(table->transform().rotation(), engine::Euler(-90, 0, 0)), 1e-2f);
}

TEST_F(CameraRigsTest, TheTavernShowsNoBoardControlAndTheTableStandsUpright) {
  OpenIn("tavern");
  EXPECT_EQ(engine->Find("ChessBoardToggle"), nullptr);
  engine::GameObject* top = engine->Find("Tavern")->FindChild("TableTop");
  ASSERT_NE(top, nullptr);
  // Comparing the up vector tests the tilt and leaves the table free to have any yaw.
  ExpectNear(top->transform().up(), {0, 1, 0});
}

TEST_F(CameraRigsTest, TheMouseTurnsTheShownRigAndTheWheelZoomsIt) {
  OpenIn("tavern");
  engine::Camera& camera = MainCamera();
  engine::Transform& rig = *camera.transform().parent();
  EXPECT_EQ(engine->Find("CameraPark"), nullptr) << "the park's rig is hidden";
  const Vector3 before = rig.eulerAngles();
  Drag(kBelowTheBoard, {15, 0}, 20);
  // The remainder brings the difference into -180 to 180, so a turn from 350 to 10 degrees counts
  // as 20 and not as -340.
  EXPECT_GT(std::remainder(rig.eulerAngles().y - before.y, 360.0f), 1) << "right turns right";
  EXPECT_NEAR(rig.eulerAngles().x, before.x, 1e-3f);
  // Only the tilt is compared after this drag, so sideways turning left over from the first one
  // does not matter.
  Drag(kBelowTheBoard, {0, 10}, 20);
  EXPECT_LT(rig.eulerAngles().x, before.x - 1) << "up lowers the tilt";
  const float startFieldOfView = camera.fieldOfView;
  feed.Wheel(1);  // a step in: about 2 degrees narrower
  engine->Tick(1.0 / 60);
  EXPECT_NEAR(camera.fieldOfView, startFieldOfView - 2, 1e-3f);
  // Twenty steps out would widen the view by about 40 degrees, so it stops at its upper limit
  // instead.
  feed.Wheel(-20);
  engine->Tick(1.0 / 60);
  EXPECT_EQ(camera.fieldOfView, 41);
}

TEST_F(CameraRigsTest, EachRigShowsItsEnvironmentsSkyUntilTheParksChooserPicksOne) {
  OpenIn("park");
  EXPECT_EQ(MainCamera().skybox, engine::sky::kPark);
  EXPECT_EQ(engine->renderSettings().skybox, "");
  engine::GameObject* chooser = engine->Find("SkyDropdown");
  ASSERT_NE(chooser, nullptr);
  auto* dropdown = chooser->GetComponent<engine::Dropdown>();
  EXPECT_EQ(dropdown->captionText(), "Day");
  // The player opens the list and taps an option; the park takes the sky's
  // light, so a night is dark even with the sky out of view.
  const engine::Light* sun = GamePlayManager::instance()->directionalLight;
  ASSERT_NE(sun, nullptr);
  const float daySun = sun->intensity;
  const engine::Color dayAmbient = engine->renderSettings().ambientLight;
  const auto brightness = [](engine::Color c) { return c.r + c.g + c.b; };
  for (int i : {3, 2, 0, 1}) {
    Press("SkyDropdown");
    ASSERT_TRUE(dropdown->expanded());
    Click(dropdown->ItemRect(i).center());
    EXPECT_EQ(dropdown->value(), i);
    EXPECT_EQ(engine->renderSettings().skybox, engine::sky::kAll[i]);
    if (i == 3) {
      EXPECT_LT(sun->intensity, daySun / 2) << "Night";
      EXPECT_LT(brightness(engine->renderSettings().ambientLight), brightness(dayAmbient) / 2);
    }
  }
  EXPECT_FLOAT_EQ(sun->intensity, daySun) << "Day again";
  EXPECT_EQ(engine->renderSettings().ambientLight, dayAmbient);
}

TEST_F(CameraRigsTest, TheTavernHasNoSkyChooserButASpinningTrophy) {
  OpenIn("tavern");
  EXPECT_EQ(MainCamera().skybox, engine::sky::kTavern);
  EXPECT_EQ(engine->Find("SkyDropdown"), nullptr);
  engine::GameObject* trophy = engine->Find("Trophy");
  ASSERT_NE(trophy, nullptr);
  const float yaw = trophy->transform().eulerAngles().y;
  for (int i = 0; i < 60; ++i) {
    engine->Tick(1.0 / 60);
  }
  // Sixty ticks make one second, so the trophy turns 100 degrees a second. Wrapping handles a pass
  // through 360: from 300 to 40 is -260, which becomes 100.
  EXPECT_NEAR(std::remainder(trophy->transform().eulerAngles().y - yaw, 360.0f), 100, 0.05f);
}

}  // namespace
