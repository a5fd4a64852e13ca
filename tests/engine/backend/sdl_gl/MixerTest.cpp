// The mixer heard sample by sample: what each voice command does to the
// output a player hears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/backend/sdl_gl/Mixer.h"

namespace engine {
namespace {

constexpr int kRate = 48000;
constexpr std::size_t kGlide = 240;  // 5 ms: how long a level change takes

// A ramp clip: sample i is (i + 1) / 100000, so a position can be read back
// (and the level stays under the limiter's ceiling).
std::shared_ptr<const AudioClip> Ramp(std::size_t n, int rate = kRate) {
  std::vector<float> s(n);
  for (std::size_t i = 0; i < n; ++i) {
    s[i] = static_cast<float>(i + 1) / 100000.0f;
  }
  return AudioClip::FromSamples("ramp", std::move(s), rate);
}

std::shared_ptr<const AudioClip> Constant(std::size_t n, float level) {
  return AudioClip::FromSamples("level", std::vector<float>(n, level), kRate);
}

MixCommand Start(VoiceId id, std::shared_ptr<const AudioClip> clip, bool loop = false,
                 float volume = 1, bool mute = false) {
  MixCommand c;
  c.kind = MixCommand::Kind::Start;
  c.start.voice = id;
  c.start.clip = std::move(clip);
  c.start.loop = loop;
  c.start.volume = volume;
  c.start.mute = mute;
  return c;
}

MixCommand Change(MixCommand::Kind kind, VoiceId id, bool flag = false, float volume = 1) {
  MixCommand c;
  c.kind = kind;
  c.voice = id;
  c.flag = flag;
  c.volume = volume;
  return c;
}

// The left channel of `frames` frames; checks the right one matches.
std::vector<float> Hear(Mixer& m, std::size_t frames) {
  std::vector<float> stereo(frames * 2);
  m.Render(stereo.data(), frames);
  std::vector<float> left(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    left[i] = stereo[2 * i];
    EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]) << "a mono clip is centred";
  }
  return left;
}

TEST(MixerTest, AVoicePlaysItsClipExactlyThenEnds) {
  Mixer m(kRate);
  m.Apply(Start(1, Ramp(100)));
  const auto out = Hear(m, 150);
  for (std::size_t i = 0; i < 100; ++i) {
    ASSERT_FLOAT_EQ(out[i], static_cast<float>(i + 1) / 100000.0f) << i;
  }
  for (std::size_t i = 100; i < 150; ++i) {
    ASSERT_EQ(out[i], 0.0f) << i;
  }
  EXPECT_FALSE(m.Has(1)) << "an ended voice is let go";
}

TEST(MixerTest, ALoopGoesFromItsLastSampleStraightToItsFirst) {
  Mixer m(kRate);
  m.Apply(Start(1, Ramp(100), /*loop=*/true));
  const auto out = Hear(m, 350);
  for (std::size_t i = 0; i < 350; ++i) {
    ASSERT_FLOAT_EQ(out[i], static_cast<float>(i % 100 + 1) / 100000.0f) << i;
  }
  // Looping off: the present pass finishes, then silence.
  m.Apply(Change(MixCommand::Kind::Loop, 1, false));
  const auto rest = Hear(m, 100);
  EXPECT_FLOAT_EQ(rest[49], 0.001f) << "the pass that was playing ends at its end";
  EXPECT_EQ(rest[50], 0.0f);
  EXPECT_FALSE(m.Has(1));
}

TEST(MixerTest, AMutedVoicePlaysOnSilentlyAndKeepsItsPlace) {
  Mixer m(kRate);
  m.Apply(Start(1, Ramp(10000), false, 1, /*mute=*/true));
  const auto silent = Hear(m, 1000);
  EXPECT_TRUE(std::ranges::all_of(silent, [](float v) { return v == 0; }));
  m.Apply(Change(MixCommand::Kind::Volume, 1, /*mute=*/false, 1));
  const auto heard = Hear(m, 1000);
  // Once the level has come up, the clip is where it would have been.
  EXPECT_FLOAT_EQ(heard[500], 0.01501f);
  EXPECT_LT(heard[0], heard[500] / 10) << "the level glides up rather than jumping";
}

TEST(MixerTest, APausedVoiceHoldsItsPlaceAndGoesOnFromThere) {
  Mixer m(kRate);
  m.Apply(Start(1, Ramp(20000)));
  Hear(m, 1000);
  m.Apply(Change(MixCommand::Kind::Pause, 1, true));
  const auto fading = Hear(m, 2000);
  EXPECT_EQ(fading[kGlide + 1], 0.0f) << "silent once faded";
  m.Apply(Change(MixCommand::Kind::Pause, 1, false));
  const auto after = Hear(m, 1000);
  // It went on from where the fade ended: 1000 played, then the fade's 240.
  EXPECT_NEAR(after[500], static_cast<float>(1000 + kGlide + 500 + 1) / 100000.0f, 2e-5f);
}

TEST(MixerTest, StopFadesOutWithinMillisecondsAndForgetsTheVoice) {
  Mixer m(kRate);
  m.Apply(Start(1, Constant(48000, 0.5f)));
  Hear(m, 100);
  m.Apply(Change(MixCommand::Kind::Stop, 1));
  const auto out = Hear(m, 1000);
  EXPECT_GT(out[0], 0.49f);
  EXPECT_LT(out[kGlide / 2], 0.3f);
  EXPECT_EQ(out[kGlide + 1], 0.0f);
  EXPECT_FALSE(m.Has(1));
}

TEST(MixerTest, VolumeScalesAndVoicesAdd) {
  Mixer m(kRate);
  m.Apply(Start(1, Constant(1000, 0.2f), false, 0.5f));
  m.Apply(Start(2, Constant(1000, 0.3f)));
  EXPECT_FLOAT_EQ(Hear(m, 10)[5], 0.4f);
}

TEST(MixerTest, LoudVoicesTogetherNeverPassTheCeiling) {
  Mixer m(kRate);
  for (VoiceId id = 1; id <= 4; ++id) {
    m.Apply(Start(id, Constant(4800, id % 2 ? 0.8f : -0.2f)));
  }
  const auto out = Hear(m, 4800);
  for (float v : out) {
    ASSERT_LE(std::abs(v), Mixer::kCeiling);
  }
  // And once the loud part is over, the level comes back.
  m.Apply(Start(9, Constant(48000, 0.1f)));
  const auto later = Hear(m, 48000);
  EXPECT_NEAR(later.back(), 0.1f, 1e-3f);
}

TEST(MixerTest, AClipAtAnotherRateKeepsItsPitchAndLength) {
  Mixer m(kRate);
  m.Apply(Start(1, Ramp(100, kRate / 2)));
  const auto out = Hear(m, 250);
  EXPECT_FLOAT_EQ(out[10], 0.00006f) << "half-rate samples read between neighbours";
  EXPECT_NE(out[199], 0.0f);
  EXPECT_EQ(out[200], 0.0f) << "100 samples at 24 kHz last 200 frames at 48 kHz";
}

TEST(MixerTest, CommandsItCannotUseChangeNothing) {
  Mixer m(kRate);
  m.Apply(Change(MixCommand::Kind::Stop, 42));  // never started
  m.Apply(Start(1, nullptr));
  auto known = std::make_shared<AudioClip>();
  known->length = 2;  // a clip known by its length alone
  m.Apply(Start(2, known));
  MixCommand late = Start(3, Ramp(100));
  late.start.offset = 5;  // past the end of a clip that does not loop
  m.Apply(late);
  EXPECT_EQ(m.voiceCount(), 0u);
  for (VoiceId id = 10; id < 10 + Mixer::kMaxVoices + 5; ++id) {
    m.Apply(Start(id, Constant(10, 0.001f)));
  }
  EXPECT_EQ(m.voiceCount(), Mixer::kMaxVoices) << "a flood of voices is capped";
}

}  // namespace
}  // namespace engine
