#include "scenes/Scenes.h"

#include "engine/Engine.h"
#include "scenes/GameScene.h"
#include "scenes/MainScene.h"

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene(kMainSceneIndex, kMainScene, BuildMainScene);
  engine.RegisterScene(kGameSceneIndex, kGameScene, BuildGameScene);
}
