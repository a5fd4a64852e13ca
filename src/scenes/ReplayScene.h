#pragma once

namespace engine {
class Engine;
}

// A recorded match watched again: the match scene's board, places and panels,
// with the replay's card (its moves, where it stands, and the controls that
// step, play, export and leave) instead of the match's own controls.
void BuildReplayScene(engine::Engine& engine);
