#pragma once

namespace engine {
class Resources;
}

// Makes every sound and music loop of the game and registers each as an
// AudioClip under its path ("Audio/Battle", "Audio/Tavern"), where the scenes
// load them. The sounds are made side by side on worker threads; the call
// returns once all are in.
void RegisterSounds(engine::Resources& resources);
