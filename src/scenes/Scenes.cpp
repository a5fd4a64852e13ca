#include "scenes/Scenes.h"

#include "engine/Engine.h"
#include "scenes/GameScene.h"

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene(kGameSceneIndex, kGameScene, BuildGameScene);
}
