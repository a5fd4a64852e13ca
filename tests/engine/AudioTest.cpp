#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/backend/null/NullAudioDevice.h"

namespace engine {
namespace {

std::shared_ptr<AudioClip> Clip(std::string name, double length) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->length = length;
  return clip;
}

// An engine with a silent device, stepped in tenths of a second.
class AudioTest : public ::testing::Test {
 protected:
  AudioTest() { e.SetAudioDevice(&device); }

  AudioSource& Source(std::shared_ptr<AudioClip> clip = nullptr) {
    AudioSource& s = e.CreateObject("sounds").AddComponent<AudioSource>();
    s.clip(std::move(clip));
    return s;
  }
  void Step(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) {
      e.Tick(0.1);
    }
  }

  NullAudioDevice device;  // outlives the engine
  Engine e;
};

struct PlaybackCase {
  const char* name;
  bool loop;
  double elapsed;
  bool playing;
  double time;
};

class Playback : public ::testing::TestWithParam<PlaybackCase> {};

// No device at all: the source keeps time on its own.
TEST_P(Playback, FollowsTheSteppedClock) {
  const PlaybackCase& c = GetParam();
  Engine e;
  e.Tick(0.3);  // start off the zero of the clock
  AudioSource& s = e.CreateObject("music").AddComponent<AudioSource>();
  s.clip(Clip("Battle", 1.5));
  s.loop(c.loop);
  s.Play();
  for (int i = 0; i < static_cast<int>(c.elapsed * 10 + 0.5); ++i) {
    e.Tick(0.1);
  }
  EXPECT_EQ(s.isPlaying(), c.playing);
  EXPECT_NEAR(s.time(), c.time, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, Playback,
                         ::testing::Values(PlaybackCase{"JustStarted", false, 0, true, 0},
                                           PlaybackCase{"Midway", false, 1.0, true, 1.0},
                                           PlaybackCase{"JustBeforeTheEnd", false, 1.4, true, 1.4},
                                           PlaybackCase{"AtTheEnd", false, 1.5, false, 0},
                                           PlaybackCase{"LongAfter", false, 9.0, false, 0},
                                           PlaybackCase{"LoopAtTheEnd", true, 1.5, true, 0},
                                           PlaybackCase{"LoopSecondPass", true, 2.2, true, 0.7},
                                           PlaybackCase{"LoopManyPasses", true, 9.1, true, 0.1}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(AudioTest, PlayRestartsAndTheLastClipSetIsTheOneHeard) {
  AudioSource& s = Source(Clip("pieceMove", 0.4));
  s.Play();
  Step(0.2);
  s.Play();
  EXPECT_DOUBLE_EQ(s.time(), 0) << "a second Play starts over";
  s.clip(Clip("checkSound", 0.6));
  EXPECT_FALSE(s.isPlaying()) << "a new clip cuts off the old one";
  s.Play();

  ASSERT_EQ(device.StartedClips(),
            (std::vector<std::string>{"pieceMove", "pieceMove", "checkSound"}));
  EXPECT_TRUE(device.voices()[0].stopped);
  EXPECT_TRUE(device.voices()[1].stopped);
  EXPECT_FALSE(device.voices()[2].stopped);
  EXPECT_EQ(device.voices()[2].start.source, &s);
  Step(0.6);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, MuteSilencesWithoutStoppingAndReachesOneShots) {
  AudioSource& s = Source(Clip("Tavern", 30));
  s.loop(true);
  s.volume(0.5f);
  s.Play();
  s.PlayOneShot(Clip("click", 5), 0.5f);
  s.mute(true);
  Step(1.0);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 1.0, 1e-9);
  ASSERT_EQ(device.voices().size(), 2u);
  EXPECT_TRUE(device.voices()[0].mute);
  EXPECT_TRUE(device.voices()[1].mute);
  EXPECT_FLOAT_EQ(device.voices()[1].volume, 0.25f) << "one-shots play at volume times scale";

  s.mute(false);
  s.volume(3.0f);
  EXPECT_FLOAT_EQ(s.volume(), 1.0f);
  EXPECT_FALSE(device.voices()[0].mute);
  EXPECT_FLOAT_EQ(device.voices()[0].volume, 1.0f);
  s.PlayOneShot(Clip("click", 5));
  EXPECT_FALSE(device.voices()[2].mute);
  EXPECT_TRUE(device.voices()[2].start.oneShot);
}

TEST_F(AudioTest, PlayOnAwakePlaysWheneverTheSourceBecomesLive) {
  e.resources().Register<AudioClip>("Audio/Battle", Clip("Battle", 2));
  auto& go = e.CreateObject("music");
  go.SetActive(false);
  AudioSource& s = go.AddComponent<AudioSource>();
  s.clip(e.resources().Load<AudioClip>("Audio/Battle"));
  s.playOnAwake = true;
  EXPECT_FALSE(s.isPlaying()) << "an inactive object plays nothing";

  go.SetActive(true);
  EXPECT_TRUE(s.isPlaying());
  Step(1.0);
  s.enabled(false);
  EXPECT_FALSE(s.isPlaying()) << "disabling stops it";
  s.enabled(true);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_DOUBLE_EQ(s.time(), 0);
  EXPECT_EQ(device.StartedClips(), (std::vector<std::string>{"Battle", "Battle"}));
  EXPECT_TRUE(device.voices()[0].stopped);

  AudioSource& quiet = Source(Clip("pieceKill", 1));
  EXPECT_FALSE(quiet.isPlaying()) << "without playOnAwake nothing starts by itself";
}

TEST_F(AudioTest, ADisabledSourceRefusesToPlay) {
  LogCapture log;
  AudioSource& s = Source(Clip("pieceKill", 1));
  s.enabled(false);
  s.Play();
  s.PlayOneShot(Clip("click", 1));
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(device.voices().empty());
  EXPECT_EQ(log.Count("Can not play a disabled audio source"), 2);
}

TEST_F(AudioTest, PauseHoldsThePlaceAndUnPauseGoesOn) {
  AudioSource& s = Source(Clip("Park", 2));
  s.Play();
  Step(0.5);
  s.Pause();
  Step(3.0);
  EXPECT_FALSE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.5, 1e-9);
  EXPECT_TRUE(device.voices()[0].paused);
  s.UnPause();
  EXPECT_TRUE(s.isPlaying());
  EXPECT_FALSE(device.voices()[0].paused);
  Step(1.4);
  EXPECT_TRUE(s.isPlaying());
  Step(0.1);
  EXPECT_FALSE(s.isPlaying()) << "ends 2 s of playing after its start, pauses aside";
}

TEST_F(AudioTest, TurningLoopingOffLetsThePresentPassFinish) {
  AudioSource& s = Source(Clip("Tavern", 1));
  s.loop(true);
  s.Play();
  Step(2.3);
  s.loop(false);
  EXPECT_TRUE(s.isPlaying());
  EXPECT_NEAR(s.time(), 0.3, 1e-9);
  EXPECT_FALSE(device.voices()[0].loop);
  Step(0.6);
  EXPECT_TRUE(s.isPlaying());
  Step(0.1);
  EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, StopEndsEverythingAndDestructionStopsTheVoices) {
  AudioSource& s = Source(Clip("Tavern", 10));
  s.Play();
  s.PlayOneShot(Clip("click", 1));
  s.Stop();
  EXPECT_FALSE(s.isPlaying());
  EXPECT_TRUE(device.voices()[0].stopped);
  EXPECT_TRUE(device.voices()[1].stopped);

  s.Play();
  e.Destroy(s.gameObject());
  EXPECT_TRUE(device.voices()[2].stopped) << "the sound ends with its object";
}

TEST_F(AudioTest, MusicOnASurvivingObjectPlaysOnThroughSceneLoads) {
  e.RegisterScene(0, "_Main", [](Engine&) {});
  e.RegisterScene(1, "Game", [](Engine& engine) { engine.CreateObject("board"); });
  AudioSource& music = Source(Clip("Menu", 60));
  e.DontDestroyOnLoad(music.gameObject());
  AudioSource& misc = Source(Clip("click", 60));
  music.Play();
  misc.Play();
  e.LoadScene("Game");
  Step(1.0);
  EXPECT_TRUE(music.isPlaying());
  EXPECT_NEAR(music.time(), 1.0, 1e-9);
  EXPECT_FALSE(device.voices()[0].stopped);
  EXPECT_TRUE(device.voices()[1].stopped) << "the scene's own sounds end with it";
}

TEST(AudioClipTest, LengthFollowsTheSamples) {
  auto clip = AudioClip::FromSamples("beep", std::vector<float>(22050, 0.0f), 44100);
  EXPECT_DOUBLE_EQ(clip->length, 0.5);
  EXPECT_DOUBLE_EQ(AudioClip::FromSamples("bad", {0.0f, 0.1f}, 0)->length, 0);
}

}  // namespace
}  // namespace engine
