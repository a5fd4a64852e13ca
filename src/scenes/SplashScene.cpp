#include "scenes/SplashScene.h"

#include "engine/Engine.h"
#include "engine/Layers.h"
#include "engine/VideoClip.h"
#include "engine/VideoPlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "online/NetworkController.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"
#include "services/SplashVideo.h"

// Both scenes are all interface, over a window cleared to black.
void BuildSplashScene(engine::Engine& e) {
  auto& canvas = scenekit::Canvas(e, "Canvas");
  auto& picture = e.CreateObject("SplashPicture", &canvas.transform());
  picture.layer = engine::Layers::NameToLayer("UI");
  auto& renderTex = picture.AddComponent<engine::RawImage>();
  renderTex.Stretch();
  renderTex.color = engine::Color::black;  // until the clip plays
  renderTex.preserveAspect = true;

  auto& splash = e.CreateObject("SplashVideo");
  auto& player = splash.AddComponent<engine::VideoPlayer>();
  player.clip = e.resources().Load<engine::VideoClip>(kSplashClip);
  auto& video = splash.AddComponent<SplashVideo>();
  video.renderTex = &renderTex;
  video.player = &player;
}

void BuildLoaderScene(engine::Engine& e) {
  auto& canvas = scenekit::Canvas(e, "Canvas");
  auto& backdrop = scenekit::Picture(e, canvas.transform(), "LoaderPanel",
                                     {{0.5f, 0.5f}, {0, 0}, {1920, 1080}}, engine::Color::black);
  backdrop.Stretch();
  scenekit::Label(e, backdrop.transform(), "LoadingLabel", {{0.5f, 0.5f}, {0, -40}, {800, 80}},
                  "Loading…", 44, engine::Color::FromBytes(200, 170, 120));
  // It opens the menu a second after the loader shows.
  AddOnlineController(e, /*opensMenu=*/true);
}

void AddOnlineController(engine::Engine& e, bool opensMenu) {
  // Made once per run, it outlives every scene load.
  // Start, which opens the menu, runs on the next frame: after this is set.
  e.CreateObject("Loader").AddComponent<NetworkController>().opensMenuOnStart = opensMenu;
}
