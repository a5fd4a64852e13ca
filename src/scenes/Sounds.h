#pragma once

#include <filesystem>
#include <future>
#include <string>

#include "engine/assets/SoundPack.h"

namespace engine {
class Resources;
}

// Registers every sound and music loop of the game as an AudioClip under its
// path ("Audio/Battle", "Audio/Tavern"), where the scenes load them. They come
// from the pack the build made (`pack`, see assets::SoundPack) when it holds
// them; what it lacks is made here, side by side on worker threads, and a pack
// that is there but unusable is named in one warning. Returns once all are in.
void RegisterSounds(engine::Resources& resources, const std::filesystem::path& pack = {});

// The same in two halves, so that the pack is read while the window opens:
// the read, on a thread of its own, and the registering, which waits for it.
struct SoundsRead {
  assets::SoundPack pack;
  std::string error;  // "" or why the pack is of no use
};
std::future<SoundsRead> ReadSoundsInBackground(const std::filesystem::path& pack);
void RegisterSounds(engine::Resources& resources, std::future<SoundsRead> read);
