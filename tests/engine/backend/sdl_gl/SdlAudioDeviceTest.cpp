// The sound card as SDL's disk driver records it: which voices are heard,
// looping, muted and stopped, on exactly the frames the stepped clock says.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/backend/sdl_gl/SdlAudioDevice.h"
#include "support/TempDir.h"

namespace engine {
namespace {

constexpr std::int64_t kRate = SdlAudioDevice::kRate;

class SdlAudioDeviceTest : public ::testing::Test {
 protected:
  SdlAudioDeviceTest() : file_((dir_.path() / "heard.raw").string()) {
    // Each test runs in a process of its own: the environment is ours.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file_.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
  }

  // The left channel of what was written, checking the right one matches.
  std::vector<float> Heard() const {
    std::ifstream in(file_, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<float> stereo(bytes.size() / sizeof(float));
    if (!stereo.empty()) {
      std::memcpy(stereo.data(), bytes.data(), stereo.size() * sizeof(float));
    }
    std::vector<float> left(stereo.size() / 2);
    for (std::size_t i = 0; i < left.size(); ++i) {
      left[i] = stereo[2 * i];
      EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]);
    }
    return left;
  }

  // SDL plays whole buffers of silence while a card it has just opened is
  // still paused, and a loaded machine may let a few of them through before
  // ours begin. Drops that lead-in, checking that it is whole buffers, so the
  // first sound must still fall on exactly the frame it was placed on.
  std::vector<float> HeardAfterLeadIn(std::size_t firstSound) const {
    constexpr std::size_t kSdlBuffer = 1024;  // what the device asks SDL for
    auto heard = Heard();
    const auto first = std::ranges::find_if(heard, [](float s) { return s != 0.0f; });
    const auto at = static_cast<std::size_t>(first - heard.begin());
    if (first == heard.end() || at < firstSound || (at - firstSound) % kSdlBuffer != 0) {
      ADD_FAILURE() << "the first sound is at frame " << at << ", not " << firstSound
                    << " after whole buffers of silence";
      return heard;
    }
    heard.erase(heard.begin(), heard.begin() + static_cast<std::ptrdiff_t>(at - firstSound));
    return heard;
  }

  TempDir dir_;
  std::string file_;
};

// Sample i of the loop is distinct, so a position can be read back from it.
std::shared_ptr<AudioClip> Pattern(std::size_t n) {
  std::vector<float> s(n);
  for (std::size_t i = 0; i < n; ++i) {
    s[i] = 0.05f + static_cast<float>(i) / static_cast<float>(n) * 0.3f;
  }
  return AudioClip::FromSamples("pattern", std::move(s), static_cast<int>(kRate));
}

TEST_F(SdlAudioDeviceTest, FollowingTheClockEachChangeIsHeardOnItsFrame) {
  std::string error;
  auto device = SdlAudioDevice::Open(/*followClock=*/true, error);
  ASSERT_TRUE(device) << error;
  EXPECT_EQ(device->driver(), "disk");
  const auto loop = Pattern(12000);  // a quarter of a second
  const auto blip = AudioClip::FromSamples("blip", std::vector<float>(2400, 0.25f), kRate);
  {
    Engine e;
    e.SetAudioDevice(device.get());
    AudioSource& music = e.CreateObject("Music").AddComponent<AudioSource>();
    AudioSource& sounds = e.CreateObject("Sounds").AddComponent<AudioSource>();
    music.clip(loop);
    music.loop(true);
    // Frames of 0.1 s; the backend hands the frame's changes over after each.
    auto frame = [&](auto&& change) {
      e.Tick(0.1);
      change();
      device->Advance(e.scheduler().now());
    };
    auto idle = [] {};
    frame([&] { music.Play(); });  // 0.1 s
    for (int i = 0; i < 4; ++i) {  // to 0.5 s
      frame(idle);
    }
    frame([&] { music.mute(true); });  // 0.6 s
    frame(idle);
    frame([&] { music.mute(false); });  // 0.8 s
    frame(idle);
    frame([&] { sounds.PlayOneShot(blip); });  // 1.0 s
    frame(idle);
    frame([&] { music.Stop(); });  // 1.2 s
    frame(idle);
    frame(idle);  // 1.4 s
    e.SetAudioDevice(nullptr);
  }
  device.reset();  // what was played reaches the file before the card closes

  const std::size_t glide = 240, start = 4800, muted = 28800, unmuted = 38400, shot = 48000,
                    stopped = 57600;
  const auto heard = HeardAfterLeadIn(start);
  ASSERT_GE(heard.size(), static_cast<std::size_t>(1.4 * kRate));
  auto music = [&](std::size_t i) { return loop->samples[(i - start) % loop->samples.size()]; };
  for (std::size_t i = 0; i < start; ++i) {
    ASSERT_EQ(heard[i], 0.0f) << "nothing before the music starts, at " << i;
  }
  for (std::size_t i = start; i < muted; ++i) {
    ASSERT_FLOAT_EQ(heard[i], music(i)) << "looping round from its first frame, at " << i;
  }
  for (std::size_t i = muted + glide; i < unmuted; ++i) {
    ASSERT_EQ(heard[i], 0.0f) << "silent while muted, at " << i;
  }
  for (std::size_t i = unmuted + glide; i < shot; ++i) {
    ASSERT_FLOAT_EQ(heard[i], music(i)) << "it played on while muted, at " << i;
  }
  for (std::size_t i = shot; i < shot + 2400; ++i) {
    ASSERT_FLOAT_EQ(heard[i], music(i) + 0.25f) << "the one-shot lies over the music, at " << i;
  }
  for (std::size_t i = stopped + glide; i < heard.size(); ++i) {
    ASSERT_EQ(heard[i], 0.0f) << "stopped, at " << i;
  }
}

TEST_F(SdlAudioDeviceTest, OnTheCardsClockSoundIsHeardAsSoonAsItIsHandedOver) {
  std::string error;
  auto device = SdlAudioDevice::Open(/*followClock=*/false, error);
  ASSERT_TRUE(device) << error;
  VoiceStart start;
  start.voice = 1;
  start.clip = AudioClip::FromSamples("tone", std::vector<float>(4800, 0.5f), kRate);
  device->StartVoice(start);
  device->Advance(0);
  // The card runs freely: wait until it has taken what the clip lasts. A
  // loaded machine may starve its thread for seconds, so the wait is long.
  for (int i = 0; i < 3000 && std::filesystem::file_size(file_) < 4800 * 8 * 2; ++i) {
    SDL_Delay(10);
  }
  device.reset();
  const auto heard = Heard();
  const auto loud = std::ranges::count(heard, 0.5f);
  EXPECT_EQ(loud, 4800) << "the whole clip, once";
}

TEST_F(SdlAudioDeviceTest, OpenedInTheBackgroundWhatWasPlayedMeanwhileIsHeardOnItsFrame) {
  int failures = 0;
  auto device = SdlAudioDevice::OpenInBackground(/*followClock=*/true,
                                                 [&](const std::string&) { ++failures; });
  // Before the card is open, most likely: the changes wait for it.
  VoiceStart start;
  start.voice = 1;
  start.clip = AudioClip::FromSamples("tone", std::vector<float>(4800, 0.5f), kRate);
  device->Advance(20000);
  device->StartVoice(start);
  device->Advance(50000);  // the frame it was started in
  ASSERT_TRUE(device->WaitUntilOpen());
  EXPECT_EQ(device->driver(), "disk");
  device->Advance(300000);
  device.reset();
  EXPECT_EQ(failures, 0);
  const auto heard = HeardAfterLeadIn(kRate / 20);
  ASSERT_GE(heard.size(), static_cast<std::size_t>(kRate * 3 / 10));
  EXPECT_EQ(heard[kRate / 20 - 1], 0.0f) << "silent until its frame";
  EXPECT_EQ(heard[kRate / 20], 0.5f);
  EXPECT_EQ(std::ranges::count(heard, 0.5f), 4800);
}

TEST_F(SdlAudioDeviceTest, NoDeviceIsOneLineAndNoDevice) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::string error;
  EXPECT_EQ(SdlAudioDevice::Open(false, error), nullptr);
  EXPECT_TRUE(error.starts_with("no sound device (")) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
  // In the background: said once, and the changes are let go of.
  std::vector<std::string> said;
  auto device =
      SdlAudioDevice::OpenInBackground(false, [&](const std::string& why) { said.push_back(why); });
  EXPECT_FALSE(device->WaitUntilOpen());
  VoiceStart start;
  start.voice = 1;
  start.clip = AudioClip::FromSamples("tone", std::vector<float>(480, 0.5f), kRate);
  device->StartVoice(start);
  device->Advance(1000);
  device.reset();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], error);
}

}  // namespace
}  // namespace engine
