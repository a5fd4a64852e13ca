#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "frontend/PlayerManager.h"
#include "match/GamePlayManager.h"
#include "match/TurnManager.h"
#include "scenes/Scenes.h"
#include "support/TempDir.h"

// The real match scene, headless, on a stepped clock and a store of its own.
class MatchSceneFixture : public ::testing::Test {
 protected:
  MatchSceneFixture() {
    FreshWorld();
    PlayerManager::m_MyPlayerName = "Player1";
    PlayerManager::m_MyPlayerAvatarIndex = 3;
    PlayerManager::m_OppositePlayerName = "AI";
    PlayerManager::m_OpponentPlayerAvatarIndex = 1;
    TurnManager::CurrentTurn = PieceType::White;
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
    EXPECT_TRUE(engine->LoadScene(kGameScene));
    engine->Tick(0);  // the load takes effect
    engine->Tick(0);  // Start: set-up and spawning
    EXPECT_NE(GamePlayManager::instance, nullptr);
    return *GamePlayManager::instance;
  }

  TempDir dir;
  int worlds = 0;
  std::unique_ptr<engine::PrefStore> prefs;
  std::unique_ptr<engine::Engine> engine;
};
