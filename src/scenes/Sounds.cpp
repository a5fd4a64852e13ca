#include "scenes/Sounds.h"

#include <future>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/assets/SoundCatalog.h"
#include "engine/assets/SoundPack.h"

void RegisterSounds(engine::Resources& resources, const std::filesystem::path& pack) {
  assets::SoundPack made;
  if (!pack.empty()) {
    std::string error;
    made = assets::SoundPack::Read(pack, error);
    if (!error.empty()) {
      engine::Log::Warning(error + "; making them now");
    }
  }
  const auto catalog = assets::SoundCatalog();
  // The two loops take most of the time: each gets a thread, the short
  // sounds share one.
  std::vector<std::future<assets::Samples>> making(catalog.size());
  for (std::size_t i = 0; i < catalog.size(); ++i) {
    if (!made.sounds.contains(catalog[i].path)) {
      making[i] = std::async(
          catalog[i].kind == assets::SoundKind::Music ? std::launch::async : std::launch::deferred,
          catalog[i].make);
    }
  }
  for (std::size_t i = 0; i < catalog.size(); ++i) {
    std::string path(catalog[i].path);
    auto kept = made.sounds.find(path);
    assets::Samples samples = kept != made.sounds.end() ? std::move(kept->second) : making[i].get();
    resources.Register(
        path, engine::AudioClip::FromSamples(path, std::move(samples), assets::kSoundRate));
  }
}
