#pragma once

namespace engine {
class Engine;
}

// The match scene: the board in its two environments, the camera rigs, lights,
// music, the player panels and the fourteen piece templates.
void BuildGameScene(engine::Engine& engine);
