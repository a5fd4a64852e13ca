#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/PrefStore.h"
#include "frontend/PlayerManager.h"
#include "match/GamePlayManager.h"
#include "match/MatchContext.h"
#include "match/PieceHost.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "presentation/OpeningView.h"
#include "scenes/Scenes.h"
#include "support/TempDir.h"

// The real match scene, headless, on a stepped clock and a store of its own.
class MatchSceneFixture : public ::testing::Test {
 protected:
  MatchSceneFixture() {
    FreshContext();
    FreshWorld();
  }

  // The state a match starts from, with the players the menu fills in.
  static void FreshContext() {
    MatchContext::Current() = {};
    PlayerManager::m_MyPlayerName() = "Player1";
    PlayerManager::m_MyPlayerAvatarIndex() = 3;
    PlayerManager::m_OppositePlayerName() = "AI";
    PlayerManager::m_OpponentPlayerAvatarIndex() = 1;
  }

  // A new engine over a new, empty store, as on a first run.
  void FreshWorld() {
    engine.reset();
    auto opened = engine::PrefStore::Open(dir.path() / std::to_string(++worlds) /
                                          engine::PrefStore::kFileName);
    ASSERT_TRUE(opened) << opened.error;
    prefs = std::move(opened.store);
    engine = std::make_unique<engine::Engine>();
    engine->SetPrefs(prefs.get());
    RegisterScenes(*engine);
  }

  // Loads the match scene and runs its first frame: set-up and spawning done.
  GamePlayManager& OpenMatch() {
    ProjectManager::CurrentGameState() = GameState::Play;  // as the menu leaves it
    EXPECT_TRUE(engine->LoadScene(kGameScene));
    engine->Tick(0);  // the load takes effect
    engine->Tick(0);  // Start: set-up and spawning
    EXPECT_NE(GamePlayManager::instance(), nullptr);
    return *GamePlayManager::instance();
  }

  // The park opens looking out over its trees: frames until the view has
  // come down onto the board.
  void TiltDownOntoTheBoard() {
    for (double t = 0; t <= OpeningView::kSeconds; t += 1.0 / 60) {
      engine->Tick(1.0 / 60);
    }
  }

  // Taps the centre of square (x, y) through the main camera, as a player
  // would: the finger goes down in one frame of `dt` and lifts in the next,
  // which takes no time, so the clocks see only the first.
  void TouchSquare(int x, int y, double dt = 1.0 / 60) { TouchScreen(ScreenPointOf(x, y), dt); }
  void TouchScreen(engine::Vector2 point, double dt = 1.0 / 60) {
    engine::Touch t;
    t.position = point;
    t.phase = engine::TouchPhase::Began;
    engine->input().SetTouches({t});
    engine->Tick(dt);
    t.phase = engine::TouchPhase::Ended;
    engine->input().SetTouches({t});
    engine->Tick(0);
    engine->input().SetTouches({});
  }
  engine::Vector2 ScreenPointOf(int x, int y) const {
    const engine::Camera* camera = engine::Camera::main(*engine);
    EXPECT_NE(camera, nullptr);
    const auto p = camera->WorldToScreenPoint(GamePlayManager::GetTileCenter(x, y));
    return {p.x, p.y};
  }

  // Takes every piece off the board, leaving an empty match to set up.
  void ClearBoard(GamePlayManager& gm) {
    for (ChessPiece* p : gm.board.m_ActivePieces) {
      engine->Destroy(PieceHost::Of(p)->gameObject());
    }
    gm.board.m_ActivePieces.clear();
    gm.board.m_Piece = {};
    gm.board.m_WhiteKing = gm.board.m_BlackKing = nullptr;
    engine->Tick(0);
  }
  // Puts a piece from template `index` on (x, y); kings become the match's kings.
  ChessPiece* Put(GamePlayManager& gm, int index, int x, int y) {
    gm.SpawnChessMan(index, x, y);
    ChessPiece* p = gm.board.m_Piece[x][y];
    if (index == 0) {
      gm.board.m_WhiteKing = p;
    } else if (index == 6) {
      gm.board.m_BlackKing = p;
    }
    return p;
  }

  TempDir dir;
  int worlds = 0;
  std::unique_ptr<engine::PrefStore> prefs;
  std::unique_ptr<engine::Engine> engine;
};
