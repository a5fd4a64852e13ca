#include "services/SceneLoader.h"

#include "engine/Engine.h"

void SceneLoader::Start() {
  StartCoroutine(LoadLater());
}

engine::Routine SceneLoader::LoadLater() {
  co_await engine::WaitForSeconds{delaySeconds};
  engine().LoadScene(buildIndex);
}
