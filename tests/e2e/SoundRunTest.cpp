// What a player hears, end to end: the real game in a virtual display with
// SDL's disk driver in place of a sound card, scripted on the stepped clock,
// and the recording compared with the sounds our code makes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/assets/Music.h"
#include "engine/assets/SoundEffects.h"
#include "support/TempDir.h"

namespace {

constexpr std::size_t kRate = 48000;
constexpr float kMusicVolume = 0.6f;  // the match's music player
constexpr float kCeiling = 0.891f;    // -1 dBFS: the mixer's limit

struct Recording {
  int exitCode = -1;
  std::string errors;
  std::vector<float> heard;  // the left channel; the right must match it
};

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Runs the windowed game under xvfb-run with `audioDriver` and `script`.
Recording PlayWindowed(const TempDir& dir, const std::string& script,
                       const std::string& audioDriver, const std::string& args) {
  const auto scriptFile = dir.path() / "run.script";
  std::ofstream(scriptFile) << script;
  const auto heardFile = dir.path() / "heard.raw";
  const auto errFile = dir.path() / "stderr.txt";
  // Mesa's drivers keep some memory until exit: leak checks are for our own code.
  const std::string command =
      "CORNERCHESS_DATA_DIR='" + (dir.path() / "data").string() +
      "' SDL_AUDIODRIVER=" + audioDriver + " SDL_DISKAUDIOFILE='" + heardFile.string() +
      "' SDL_DISKAUDIODELAY=0 LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=0 "
      "xvfb-run -a -s '-screen 0 1280x720x24' '" CORNERCHESS_BIN "' " +
      args + " --script '" + scriptFile.string() + "' >/dev/null 2>'" + errFile.string() + "'";
  // xvfb-run -a can lose a race for a display number to a run beside it; the
  // game then never starts. Such a run is tried again, a few times.
  int status = -1;
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::filesystem::remove(heardFile);
    status = std::system(command.c_str());
    const bool started = Slurp(errFile).find("Xvfb failed") == std::string::npos &&
                         !(WIFEXITED(status) && WEXITSTATUS(status) == 2 &&
                           Slurp(errFile).find("display") != std::string::npos);
    if (started) {
      break;
    }
  }
  Recording run;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.errors = Slurp(errFile);
  const std::string bytes = Slurp(heardFile);
  std::vector<float> stereo(bytes.size() / sizeof(float));
  if (!stereo.empty()) {
    std::memcpy(stereo.data(), bytes.data(), stereo.size() * sizeof(float));
  }
  run.heard.resize(stereo.size() / 2);
  for (std::size_t i = 0; i < run.heard.size(); ++i) {
    run.heard[i] = stereo[2 * i];
    EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]);
  }
  return run;
}

std::size_t Seconds(double s) {
  return static_cast<std::size_t>(s * kRate);
}

TEST(SoundRunTest, AMatchSoundsLikeOneFromItsMovesThroughTheMusicsLoopAndItsMute) {
  TempDir dir;
  const Recording run =
      PlayWindowed(dir,
                   "wait 60\n"
                   "square d4\n"
                   "square d5\n"
                   "wait 1500\n"  // the computer answers; the tavern's loop comes round
                   "mute Music on\n"
                   "wait 60\n"
                   "mute Music off\n"
                   "wait 60\n"
                   "quit\n",
                   "disk", "--virtual-time --seed 1 --scene Game");
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::vector<float>& heard = run.heard;
  ASSERT_GT(heard.size(), Seconds(27));

  // Nothing clips, whatever plays at once.
  const float peak = std::ranges::max(heard, {}, [](float v) { return std::abs(v); });
  EXPECT_LE(std::abs(peak), kCeiling);

  // The music starts with the match: its first sample is not silent.
  const auto first = std::ranges::find_if(heard, [](float v) { return v != 0; });
  ASSERT_NE(first, heard.end());
  const auto m0 = static_cast<std::size_t>(first - heard.begin());
  EXPECT_LT(m0, Seconds(0.5));
  const assets::Samples tavern = assets::TavernMusic();
  auto music = [&](std::size_t i) { return kMusicVolume * tavern[(i - m0) % tavern.size()]; };
  auto residue = [&](std::size_t i) { return heard[i] - music(i); };

  // Sound where the move is played: until then only the music, then the
  // move's knock laid over it.
  std::size_t onset = m0;
  while (onset < heard.size() && std::abs(residue(onset)) < 1e-3f) {
    ++onset;
  }
  ASSERT_GT(onset, m0 + Seconds(0.9)) << "nothing but music before the move";
  ASSERT_LT(onset, m0 + Seconds(1.4)) << "the knock comes with the move";
  const assets::Samples knock = assets::PieceMoveSound();
  // The knock began on a frame at most one frame before it rose above the threshold.
  double best = 1e9, energy = 0;
  for (float v : knock) {
    energy += static_cast<double>(v) * v;
  }
  for (std::size_t start = onset - std::min<std::size_t>(onset - m0, 900); start <= onset;
       ++start) {
    double error = 0;
    for (std::size_t k = 0; k < knock.size(); ++k) {
      const double d = residue(start + k) - knock[k];
      error += d * d;
    }
    best = std::min(best, error);
  }
  EXPECT_LT(best / energy, 0.01) << "what is heard over the music is the move's knock";

  // The loop comes round without a gap: a second either side of the seam is
  // the music sample for sample.
  const std::size_t seam = m0 + tavern.size();
  float worst = 0;
  for (std::size_t i = seam - Seconds(1); i < seam + Seconds(1); ++i) {
    worst = std::max(worst, std::abs(residue(i)));
  }
  EXPECT_LT(worst, 1e-4f);

  // Muted: exact silence for the second the script holds it, the music's
  // place kept, so that unmuted it goes on where it would have been.
  auto zero =
      std::find(heard.begin() + static_cast<std::ptrdiff_t>(seam + Seconds(1)), heard.end(), 0.0f);
  ASSERT_NE(zero, heard.end());
  const auto z0 = static_cast<std::size_t>(zero - heard.begin());
  std::size_t z1 = z0;
  while (z1 < heard.size() && heard[z1] == 0) {
    ++z1;
  }
  EXPECT_NEAR(static_cast<double>(z1 - z0) / kRate, 1.0, 0.02) << "silent while muted";
  ASSERT_LT(z1 + Seconds(0.6), heard.size());
  worst = 0;
  for (std::size_t i = z1 + Seconds(0.01); i < z1 + Seconds(0.6); ++i) {
    worst = std::max(worst, std::abs(residue(i)));
  }
  EXPECT_LT(worst, 1e-4f) << "the music played on while muted";
}

TEST(SoundRunTest, WithNoSoundDeviceTheGameSaysSoOnceAndPlaysOnSilently) {
  TempDir dir;
  const Recording run = PlayWindowed(dir, "wait 30\nquit\n", "no-such-driver", "--virtual-time");
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(std::ranges::count(run.errors, '\n'), 1) << run.errors;
  EXPECT_NE(run.errors.find("playing without sound"), std::string::npos) << run.errors;
}

// ALSA finding no card has lines of its own to say; the player still reads
// only the game's one. A machine with a card plays, and says nothing.
TEST(SoundRunTest, WhatAlsaSaysAboutAMissingCardStaysOutOfSight) {
  TempDir dir;
  const Recording run = PlayWindowed(dir, "wait 30\nquit\n", "alsa", "--virtual-time");
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors.find("ALSA lib"), std::string::npos) << run.errors;
  const bool silent = run.errors.find("playing without sound") != std::string::npos;
  EXPECT_EQ(std::ranges::count(run.errors, '\n'), silent ? 1 : 0) << run.errors;
}

}  // namespace
