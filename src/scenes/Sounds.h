#pragma once

#include <filesystem>

namespace engine {
class Resources;
}

// Registers every sound and music loop of the game as an AudioClip under its
// path ("Audio/Battle", "Audio/Tavern"), where the scenes load them. They come
// from the pack the build made (`pack`, see assets::SoundPack) when it holds
// them; what it lacks is made here, side by side on worker threads, and a pack
// that is there but unusable is named in one warning. Returns once all are in.
void RegisterSounds(engine::Resources& resources, const std::filesystem::path& pack = {});
