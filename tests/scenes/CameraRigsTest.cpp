#include <string>
#include <vector>

#include "MatchSceneFixture.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/Widget.h"
#include "presentation/Camera.h"
#include "presentation/CameraTest.h"
#include "support/VectorExpect.h"

namespace {

using engine::Vector2;
using engine::Vector3;

class CameraRigsTest : public MatchSceneFixture {
 protected:
  ~CameraRigsTest() override {
    // The mode and turn index outlive scenes: leave them as offline.
    if (ProjectManager::instance) {
      ProjectManager::instance->m_GameType = GameType::Offline;
    }
    engine.reset();
    TurnManager::myTurnIndex = 1;
  }

  GamePlayManager& OpenIn(const char* table, bool joinerOnline = false) {
    prefs->SetString("TableType", table);
    if (joinerOnline) {
      // As the online layer leaves it before the match loads.
      auto& manager = engine->CreateObject("ProjectManager");
      engine->DontDestroyOnLoad(manager);
      manager.AddComponent<ProjectManager>().m_GameType = GameType::Online;
      TurnManager::myTurnIndex = 2;
    }
    return OpenMatch();
  }

  engine::Camera& MainCamera() {
    engine::Camera* camera = engine::Camera::main(*engine);
    EXPECT_NE(camera, nullptr);
    return *camera;
  }
  Camera& BoardView() { return *MainCamera().gameObject().GetComponent<Camera>(); }

  void Drag(Vector2 delta, int frames) {
    for (int i = 0; i < frames; ++i) {
      engine::Touch t;
      t.position = {640, 360};
      t.deltaPosition = delta;
      t.phase = engine::TouchPhase::Moved;
      engine->input().SetTouches({t});
      engine->Tick(1.0 / 60);
    }
    engine->input().SetTouches({});
  }
};

struct StartCase {
  const char* name;
  const char* table;
  bool joinerOnline;
  const char* rig;
  Vector3 rigEuler;
  Vector2 ownKingCorner;  // the local player's king square
};

class StartingView : public CameraRigsTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StartingView, ShowsTheWholeBoardFromThePlayersSide) {
  const StartCase& c = GetParam();
  auto& gm = OpenIn(c.table, c.joinerOnline);
  engine::Camera& camera = MainCamera();
  ASSERT_EQ(camera.transform().parent()->gameObject()->name, c.rig);
  EXPECT_LT(engine::Angle(camera.transform().parent()->rotation(), engine::Euler(c.rigEuler)),
            1e-2f);
  EXPECT_EQ(camera.fieldOfView, 38);
  EXPECT_GE(camera.fieldOfView, CameraTest::kMinFieldOfView) << "there is room to zoom both ways";
  EXPECT_LT(camera.fieldOfView, CameraTest::kMaxFieldOfView);

  const Vector2 screen = engine->screenSize();
  // The corners' controls, those the environment shows.
  std::vector<engine::Rect> panels;
  for (const char* name : {"PlayerPanel", "OpponentPanel", "ChessBoardToggle", "SkyDropdown"}) {
    if (const engine::GameObject* control = engine->Find(name)) {
      panels.push_back(control->GetComponent<engine::Widget>()->screenRect());
    }
  }
  ASSERT_GE(panels.size(), 2u);
  auto onScreen = [&](const Vector3& world, const std::string& what) {
    const Vector3 p = camera.WorldToScreenPoint(world);
    EXPECT_GT(p.z, 0) << what;
    EXPECT_GT(p.x, 0.02f * screen.x) << what;
    EXPECT_LT(p.x, 0.98f * screen.x) << what;
    EXPECT_GT(p.y, 0.02f * screen.y) << what;
    EXPECT_LT(p.y, 0.98f * screen.y) << what;
    for (const engine::Rect& panel : panels) {
      EXPECT_FALSE(panel.Contains({p.x, p.y})) << what << " is under a control";
    }
    return Vector2(p.x, p.y);
  };
  for (float x : {0.0f, 8.0f}) {
    for (float z : {0.0f, 8.0f}) {
      onScreen({x, 0, z}, "board corner " + std::to_string(x) + "," + std::to_string(z));
    }
  }
  for (ChessPiece* p : gm.board.m_ActivePieces) {
    const Vector3 top =
        GamePlayManager::GetTileCenter(p->currentX, p->currentY) + Vector3(0, 1.2f, 0);
    onScreen(top, "top of the piece on " + std::to_string(p->currentX) + "," +
                      std::to_string(p->currentY));
  }
  // The player's own corner is nearest: in the lower part of the screen.
  const Vector2 own = onScreen(GamePlayManager::GetTileCenter(static_cast<int>(c.ownKingCorner.x),
                                                              static_cast<int>(c.ownKingCorner.y)),
                               "own king");
  EXPECT_LT(own.y, 0.4f * screen.y);
  // The switch took the pose the player starts with, after the turn to black's side.
  ExpectNear(BoardView().m_Position, camera.transform().position());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartingView,
    ::testing::Values(
        StartCase{"Tavern", "tavern", false, "CameraTavern", {45, 0, 0}, {0, 0}},
        StartCase{"Park", "park", false, "CameraPark", {45, 0, 0}, {0, 0}},
        StartCase{"TavernJoinerOnline", "tavern", true, "CameraTavern", {45, 180, 0}, {7, 7}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(CameraRigsTest, TheParksBoardControlSwitchesToTheOverviewAndBack) {
  OpenIn("park");
  engine::Camera& camera = MainCamera();
  engine::GameObject* control = engine->Find("ChessBoardToggle");
  ASSERT_NE(control, nullptr);
  auto* toggle = control->GetComponent<engine::Toggle>();
  engine::GameObject* table = engine->Find("Park")->FindChild("Table");
  ASSERT_EQ(BoardView().m_Table.get(), table);
  const Vector3 start = camera.transform().position();
  const engine::Quaternion startRotation = camera.transform().rotation();

  Drag({12, -8}, 30);  // the player turns the view first
  ASSERT_TRUE(toggle->Click());
  ExpectNear(camera.transform().position(), {-9.5f, 18.1f, -9.3f});
  EXPECT_LT(engine::Angle(camera.transform().rotation(), engine::Euler(45, 45, 0)), 1e-2f);
  EXPECT_EQ(camera.fieldOfView, 22);
  EXPECT_LT(engine::Angle(table->transform().rotation(), engine::Euler(-90, 45, 0)), 1e-2f);
  // The whole board is in the overview.
  for (const Vector3 corner :
       {Vector3(0, 0, 0), Vector3(8, 0, 0), Vector3(0, 0, 8), Vector3(8, 0, 8)}) {
    const Vector3 p = camera.WorldToScreenPoint(corner);
    EXPECT_TRUE(engine::Rect({0, 0}, engine->screenSize()).Contains({p.x, p.y}));
  }

  engine->Tick(2.0);  // let the turn die away
  ASSERT_TRUE(toggle->Click());
  ExpectNear(camera.transform().position(), start);
  EXPECT_LT(engine::Angle(camera.transform().rotation(), startRotation), 1e-2f);
  EXPECT_EQ(camera.fieldOfView, 38);
  EXPECT_LT(engine::Angle(table->transform().rotation(), engine::Euler(-90, 0, 0)), 1e-2f);
}

TEST_F(CameraRigsTest, TheTavernShowsNoBoardControlAndTheTableStandsUpright) {
  OpenIn("tavern");
  EXPECT_EQ(engine->Find("ChessBoardToggle"), nullptr);
  engine::GameObject* top = engine->Find("Tavern")->FindChild("TableTop");
  ASSERT_NE(top, nullptr);
  ExpectNear(top->transform().up(), {0, 1, 0});
}

TEST_F(CameraRigsTest, ADragTurnsTheShownRigAndAPinchZoomsIt) {
  OpenIn("tavern");
  engine::Camera& camera = MainCamera();
  auto& rig = *camera.transform().parent();
  const float yaw = rig.eulerAngles().y;
  Drag({15, 0}, 20);
  EXPECT_GT(std::remainder(rig.eulerAngles().y - yaw, 360.0f), 1) << "dragging right turns right";
  engine::Touch a, b;
  a.phase = b.phase = engine::TouchPhase::Moved;
  a.position = {600, 360};
  b.position = {680, 360};
  a.deltaPosition = {10, 0};  // the gap was 100 and closes to 80
  b.deltaPosition = {-10, 0};
  engine->input().SetTouches({a, b});
  engine->Tick(1.0 / 60);
  EXPECT_NEAR(camera.fieldOfView, 38.4f, 1e-4f);
}

TEST_F(CameraRigsTest, TheParksSkyChooserSetsTheSky) {
  OpenIn("park");
  engine::GameObject* chooser = engine->Find("SkyDropdown");
  ASSERT_NE(chooser, nullptr);
  auto* dropdown = chooser->GetComponent<engine::Dropdown>();
  ASSERT_EQ(dropdown->options().size(), 3u);
  const char* skies[] = {"Sky/Park", "Sky/Sunset", "Sky/Night"};
  for (int i : {2, 1, 0}) {
    ASSERT_TRUE(dropdown->Choose(i));
    EXPECT_EQ(engine->renderSettings().skybox, skies[i]);
  }
}

TEST_F(CameraRigsTest, TheTavernHasNoSkyChooserButASpinningTrophy) {
  OpenIn("tavern");
  EXPECT_EQ(engine->Find("SkyDropdown"), nullptr);
  engine::GameObject* trophy = engine->Find("Trophy");
  ASSERT_NE(trophy, nullptr);
  const float yaw = trophy->transform().eulerAngles().y;
  for (int i = 0; i < 60; ++i) {
    engine->Tick(1.0 / 60);
  }
  EXPECT_NEAR(std::remainder(trophy->transform().eulerAngles().y - yaw, 360.0f), 100, 0.05f);
}

}  // namespace
