#pragma once

namespace engine {
class Engine;
}

// The menu scene "_Main": for now the home panel with the profile, the coins
// and the Play button.
void BuildMainScene(engine::Engine& engine);
