#pragma once

namespace engine {
class Engine;
}

// Build indices of the scenes.
inline constexpr int kMainSceneIndex = 2;
inline constexpr const char* kMainScene = "_Main";
inline constexpr int kGameSceneIndex = 3;
inline constexpr const char* kGameScene = "Game";
// Every scene that RegisterScenes registers, by name.
inline constexpr const char* kSceneNames[] = {kMainScene, kGameScene};
// The scene the game opens on.
inline constexpr const char* kFirstScene = kMainScene;

// Registers every scene of the game with its builder.
void RegisterScenes(engine::Engine& engine);
