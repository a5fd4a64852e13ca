/*
 * Fills the resources with one clip per catalogue entry. Read loads the pack, on its own thread or
 * deferred until asked for; RegisterSounds waits for that result, makes what the pack lacks and
 * registers the clips in catalogue order.
 */
#include "scenes/Sounds.h"

#include <future>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/assets/SoundCatalog.h"
#include "engine/assets/SoundPack.h"

namespace {

SoundsRead Read(const std::filesystem::path& pack) {
  SoundsRead read;
  // An empty path means there is no pack, which is no error, so no warning is logged.
  if (!pack.empty()) {
    read.pack = assets::SoundPack::Read(pack, read.error);
  }
  return read;
}

}  // namespace

std::future<SoundsRead> ReadSoundsInBackground(const std::filesystem::path& pack) {
  return std::async(std::launch::async, Read, pack);
}

void RegisterSounds(engine::Resources& resources, const std::filesystem::path& pack) {
  RegisterSounds(resources, std::async(std::launch::deferred, Read, pack));
}

void RegisterSounds(engine::Resources& resources, std::future<SoundsRead> read) {
  SoundsRead got = read.get();
  if (!got.error.empty()) {
    engine::Log::Warning(got.error + "; making them now");
  }
  assets::SoundPack& made = got.pack;
  const auto catalog = assets::SoundCatalog();
  // The two loops take most of the time: each gets a thread, the short
  // sounds share one.
  std::vector<std::future<assets::Samples>> making(catalog.size());
  for (std::size_t i = 0; i < catalog.size(); ++i) {
    if (!made.sounds.contains(catalog[i].path)) {
      // Deferred work runs inside get() below, on the calling thread, while the loops are made on
      // theirs.
      making[i] = std::async(
          catalog[i].kind == assets::SoundKind::Music ? std::launch::async : std::launch::deferred,
          catalog[i].make);
    }
  }
  for (std::size_t i = 0; i < catalog.size(); ++i) {
    std::string path(catalog[i].path);
    auto kept = made.sounds.find(path);
    // making[i] holds a future only where the pack lacked the sound, so both loops must look up
    // the same path.
    assets::Samples samples = kept != made.sounds.end() ? std::move(kept->second) : making[i].get();
    resources.Register(
        path, engine::AudioClip::FromSamples(path, std::move(samples), assets::kSoundRate));
  }
}
