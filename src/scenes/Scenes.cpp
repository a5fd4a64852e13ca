#include "scenes/Scenes.h"

#include "engine/Engine.h"
#include "scenes/GameScene.h"
#include "scenes/MainScene.h"
#include "scenes/ReplayScene.h"
#include "scenes/SplashScene.h"

void RegisterScenes(engine::Engine& engine) {
  engine.RegisterScene(kSplashSceneIndex, kSplashScene, BuildSplashScene);
  engine.RegisterScene(kLoaderSceneIndex, kLoaderScene, BuildLoaderScene);
  engine.RegisterScene(kMainSceneIndex, kMainScene, BuildMainScene);
  engine.RegisterScene(kGameSceneIndex, kGameScene, BuildGameScene);
  engine.RegisterScene(kReplaySceneIndex, kReplayScene, BuildReplayScene);
}
