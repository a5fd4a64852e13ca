// What making the sounds costs at start-up: each sound alone, and the whole
// registration the game waits for (the two loops on threads of their own).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/Resources.h"
#include "engine/assets/SoundCatalog.h"
#include "scenes/Sounds.h"

namespace {

void BM_MakeSound(benchmark::State& state) {
  const assets::SoundEntry& entry =
      assets::SoundCatalog()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(entry.path));
  for (auto _ : state) {
    benchmark::DoNotOptimize(entry.make());
  }
}
BENCHMARK(BM_MakeSound)
    ->DenseRange(0, static_cast<int>(assets::SoundCatalog().size()) - 1)
    ->Unit(benchmark::kMillisecond);

void BM_RegisterSounds(benchmark::State& state) {
  for (auto _ : state) {
    engine::Resources resources;
    RegisterSounds(resources);
    benchmark::DoNotOptimize(resources);
  }
}
BENCHMARK(BM_RegisterSounds)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
