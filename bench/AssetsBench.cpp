// What the procedural assets cost to make: the renderer builds every mesh and
// the small textures when the first scene with a camera opens, a board's
// picture and a sky when one is first seen. Start-up's budget covers them.
#include <benchmark/benchmark.h>

#include <string_view>

#include "engine/assets/MeshCatalog.h"
#include "engine/assets/Sky.h"
#include "engine/assets/Textures.h"

namespace {

void BM_AllMeshes(benchmark::State& state) {
  for (auto _ : state) {
    std::size_t vertices = 0;
    for (std::string_view name : assets::MeshNames()) {
      vertices += assets::MakeMesh(name)->vertices.size();
    }
    benchmark::DoNotOptimize(vertices);
  }
}
BENCHMARK(BM_AllMeshes)->Unit(benchmark::kMillisecond);

void BM_DetailTextures(benchmark::State& state) {
  for (auto _ : state) {
    for (std::string_view name : assets::TextureNames()) {
      if (!name.starts_with("Board/")) {
        benchmark::DoNotOptimize(assets::MakeTexture(name));
      }
    }
  }
}
BENCHMARK(BM_DetailTextures)->Unit(benchmark::kMillisecond);

void BM_BoardTexture(benchmark::State& state) {
  const char* name = state.range(0) == 0 ? "Board/Wood" : "Board/Marble";
  for (auto _ : state) {
    benchmark::DoNotOptimize(assets::MakeTexture(name));
  }
  state.SetLabel(name);
}
BENCHMARK(BM_BoardTexture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SkyCube(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(assets::BakeSkyCube(assets::SkyKind::Park, 128));
  }
}
BENCHMARK(BM_SkyCube)->Unit(benchmark::kMillisecond);

}  // namespace
