// The sounds as a player would judge them, measured: nothing clips, each kind
// sits at its own level, short sounds start and end at silence, and the music
// loops play round without a seam or a gap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/Music.h"
#include "engine/assets/SoundCatalog.h"

namespace assets {
namespace {

double Db(double level) {
  return 20 * std::log10(std::max(level, 1e-12));
}

// The sounds are made once for the whole file: the music takes a moment.
const std::map<std::string, Samples>& Made() {
  static const auto made = [] {
    std::map<std::string, Samples> m;
    for (const SoundEntry& e : SoundCatalog()) {
      m[std::string(e.path)] = e.make();
    }
    return m;
  }();
  return made;
}

struct Band {
  double peakLo, peakHi, rmsLo, rmsHi, longest;
};

Band BandOf(SoundKind kind) {
  switch (kind) {
    case SoundKind::Effect:
      return {-8, -1, -28, -10, 2.5};
    case SoundKind::Interface:
      return {-14, -5, -30, -15, 0.5};
    case SoundKind::Music:
      return {-8, -3, -25, -14, 40};
  }
  return {};
}

TEST(SoundsTest, EachKindSitsInItsBandWithHeadroom) {
  for (const SoundEntry& e : SoundCatalog()) {
    const Samples& s = Made().at(std::string(e.path));
    const Band b = BandOf(e.kind);
    SCOPED_TRACE(std::string(e.path));
    ASSERT_FALSE(s.empty());
    const double peak = Db(Peak(s)), rms = Db(Rms(s));
    EXPECT_LE(peak, -1.0) << "no sound reaches within 1 dB of full scale";
    EXPECT_GE(peak, b.peakLo);
    EXPECT_LE(peak, b.peakHi);
    EXPECT_GE(rms, b.rmsLo);
    EXPECT_LE(rms, b.rmsHi);
    EXPECT_LE(static_cast<double>(s.size()) / kSoundRate, b.longest);
    EXPECT_TRUE(std::ranges::all_of(s, [](float v) { return std::isfinite(v); }));
  }
}

TEST(SoundsTest, AButtonClickSitsUnderEveryMatchSound) {
  float loudestClick = 0, quietestEffect = 1;
  for (const SoundEntry& e : SoundCatalog()) {
    const float peak = Peak(Made().at(std::string(e.path)));
    if (e.kind == SoundKind::Interface) {
      loudestClick = std::max(loudestClick, peak);
    } else if (e.kind == SoundKind::Effect) {
      quietestEffect = std::min(quietestEffect, peak);
    }
  }
  EXPECT_LT(loudestClick, quietestEffect);
}

TEST(SoundsTest, ShortSoundsBeginAndEndAtSilence) {
  for (const SoundEntry& e : SoundCatalog()) {
    if (e.kind == SoundKind::Music) {
      continue;
    }
    const Samples& s = Made().at(std::string(e.path));
    SCOPED_TRACE(std::string(e.path));
    EXPECT_LT(std::abs(s.front()), 1e-3f) << "a jump at the start clicks";
    EXPECT_LT(std::abs(s.back()), 1e-3f) << "a cut at the end clicks";
  }
}

// The step between two neighbouring samples that only one step in a hundred
// exceeds: what the music's own movement looks like.
float TypicalStepCeiling(const Samples& s) {
  std::vector<float> steps(s.size() - 1);
  for (std::size_t i = 1; i < s.size(); ++i) {
    steps[i - 1] = std::abs(s[i] - s[i - 1]);
  }
  auto at = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() * 99 / 100);
  std::nth_element(steps.begin(), at, steps.end());
  return *at;
}

TEST(SoundsTest, MusicLoopsAreWholeBarsAndJoinWithoutAClickOrAGap) {
  const struct {
    const char* path;
    double seconds;
  } loops[] = {{"Audio/Tavern", kTavernLoopSeconds}, {"Audio/Park", kParkLoopSeconds}};
  for (const auto& loop : loops) {
    const Samples& s = Made().at(loop.path);
    SCOPED_TRACE(loop.path);
    EXPECT_EQ(s.size(), SecondsToSamples(loop.seconds));
    // From the last sample back to the first is a step like any other.
    EXPECT_LE(std::abs(s.front() - s.back()), TypicalStepCeiling(s));
    // And the slope carries on: the step after the seam follows the step before it.
    const float before = s[s.size() - 1] - s[s.size() - 2];
    const float across = s[0] - s[s.size() - 1];
    EXPECT_LE(std::abs(across - before), TypicalStepCeiling(s));
    // The music never drops out, not even for 50 ms.
    const std::size_t window = SecondsToSamples(0.05);
    for (std::size_t at = 0; at + window <= s.size(); at += window) {
      const Samples part(s.begin() + static_cast<std::ptrdiff_t>(at),
                         s.begin() + static_cast<std::ptrdiff_t>(at + window));
      ASSERT_GT(Db(Rms(part)), -45.0) << "a gap at " << static_cast<double>(at) / kSoundRate;
    }
  }
}

// A fixture that shows the seam test can fail: a loop cut anywhere but at a
// period jumps at its end.
TEST(SoundsTest, ALoopCutMidWaveIsCaughtAtTheSeam) {
  Samples s(48000);
  for (std::size_t i = 0; i < s.size(); ++i) {
    s[i] = 0.5f * static_cast<float>(
                      std::sin(2 * 3.14159265 * 441.3 * static_cast<double>(i) / kSoundRate));
  }
  EXPECT_GT(std::abs(s.front() - s.back()), TypicalStepCeiling(s));
}

TEST(SoundsTest, EveryPathIsAnAudioResourceAndNamedOnce) {
  std::vector<std::string> paths;
  for (const SoundEntry& e : SoundCatalog()) {
    EXPECT_TRUE(e.path.starts_with("Audio/")) << e.path;
    paths.emplace_back(e.path);
  }
  std::ranges::sort(paths);
  EXPECT_EQ(std::ranges::adjacent_find(paths), paths.end());
}

}  // namespace
}  // namespace assets
