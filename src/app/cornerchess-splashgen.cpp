// Renders the game's intro clip and writes it as an MP4 file. The build runs
// it, so the clip is made from our own code and never stored in the tree.
//   cornerchess-splashgen OUTPUT.mp4
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "app/splash/ClipEncoder.h"
#include "app/splash/Intro.h"

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 540;

int Fail(const std::string& line) {
  std::fprintf(stderr, "cornerchess-splashgen: %s\n", line.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: cornerchess-splashgen OUTPUT.mp4\n", stderr);
    return 2;
  }
  const std::filesystem::path out = argv[1];
  // Written aside and moved into place, so a failed run leaves no half clip
  // for the build to take as done.
  const std::filesystem::path part = out.string() + ".part.mp4";
  std::error_code ec;
  if (out.has_parent_path()) {
    std::filesystem::create_directories(out.parent_path(), ec);
  }
  av_log_set_level(AV_LOG_ERROR);  // the muxer's notes are no news to the build
  // Frames are rendered a batch at a time, one per core, and encoded in order.
  const int cores = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
  std::string warning;
  std::vector<std::unique_ptr<splash::Intro>> intros;
  for (int i = 0; i < cores; ++i) {
    intros.push_back(std::make_unique<splash::Intro>(kWidth, kHeight, warning));
  }
  if (!warning.empty()) {
    std::fprintf(stderr, "cornerchess-splashgen: %s\n", warning.c_str());
  }
  std::string failed;
  {
    splash::ClipEncoder encoder;
    failed = encoder.Open(part.string(), kWidth, kHeight, splash::Intro::kFramesPerSecond);
    std::vector<std::vector<std::uint8_t>> batch(cores);
    for (int first = 0; failed.empty() && first < splash::Intro::kFrames; first += cores) {
      const int count = std::min(cores, splash::Intro::kFrames - first);
      std::vector<std::thread> workers;
      for (int k = 0; k < count; ++k) {
        workers.emplace_back([&, k] { intros[k]->Render(first + k, batch[k]); });
      }
      for (auto& w : workers) {
        w.join();
      }
      for (int k = 0; failed.empty() && k < count; ++k) {
        failed = encoder.Add(batch[k]);
      }
    }
    if (failed.empty()) {
      failed = encoder.Close();
    }
  }
  if (!failed.empty()) {
    std::filesystem::remove(part, ec);
    return Fail(part.string() + ": " + failed);
  }
  std::filesystem::rename(part, out, ec);
  if (ec) {
    std::filesystem::remove(part, ec);
    return Fail("cannot move the clip to " + out.string() + ": " + ec.message());
  }
  return 0;
}
