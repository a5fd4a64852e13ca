// Decoding cost per frame of the intro clip the build renders, conversion to
// RGBA included: what the video player's thread spends on each frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/video/FfmpegDecoder.h"

namespace {

void BM_DecodeSplashFrame(benchmark::State& state) {
  auto decoder = std::make_unique<video::FfmpegDecoder>();
  if (!decoder->Open(CC_SPLASH_CLIP).empty()) {
    state.SkipWithError("the intro clip cannot be opened");
    return;
  }
  video::Frame frame;
  for (auto _ : state) {
    if (decoder->Next(frame) != video::VideoDecoder::Step::Frame) {
      state.PauseTiming();  // start the clip over, outside the figure
      decoder = std::make_unique<video::FfmpegDecoder>();
      decoder->Open(CC_SPLASH_CLIP);
      state.ResumeTiming();
      decoder->Next(frame);
    }
    benchmark::DoNotOptimize(frame.rgba.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["pixels"] = static_cast<double>(frame.width) * frame.height;
}
BENCHMARK(BM_DecodeSplashFrame)->Unit(benchmark::kMillisecond);

}  // namespace
