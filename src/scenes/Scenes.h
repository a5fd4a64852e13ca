#pragma once

namespace engine {
class Engine;
}

// Build indices of the scenes.
inline constexpr int kSplashSceneIndex = 0;
inline constexpr const char* kSplashScene = "Splash";
inline constexpr int kLoaderSceneIndex = 1;
inline constexpr const char* kLoaderScene = "Loader";
inline constexpr int kMainSceneIndex = 2;
inline constexpr const char* kMainScene = "_Main";
inline constexpr int kGameSceneIndex = 3;
inline constexpr const char* kGameScene = "Game";
inline constexpr int kReplaySceneIndex = 4;
inline constexpr const char* kReplayScene = "Replay";
// Every scene that RegisterScenes registers, by name, in build order.
inline constexpr const char* kSceneNames[] = {kSplashScene, kLoaderScene, kMainScene, kGameScene,
                                              kReplayScene};
// The scene the game opens on.
inline constexpr const char* kFirstScene = kSplashScene;
// The resource path of the intro clip the splash plays.
inline constexpr const char* kSplashClip = "Video/Splash";

// Registers every scene of the game with its builder.
void RegisterScenes(engine::Engine& engine);
