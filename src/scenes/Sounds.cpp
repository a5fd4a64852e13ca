#include "scenes/Sounds.h"

#include <future>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Resources.h"
#include "engine/assets/SoundCatalog.h"

void RegisterSounds(engine::Resources& resources) {
  const auto catalog = assets::SoundCatalog();
  // The two loops take most of the time: each gets a thread, the short
  // sounds share one.
  std::vector<std::future<assets::Samples>> made;
  made.reserve(catalog.size());
  for (const assets::SoundEntry& entry : catalog) {
    made.push_back(std::async(
        entry.kind == assets::SoundKind::Music ? std::launch::async : std::launch::deferred,
        entry.make));
  }
  for (std::size_t i = 0; i < catalog.size(); ++i) {
    std::string path(catalog[i].path);
    resources.Register(path,
                       engine::AudioClip::FromSamples(path, made[i].get(), assets::kSoundRate));
  }
}
