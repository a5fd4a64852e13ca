#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/VideoClip.h"
#include "engine/VideoPlayer.h"
#include "support/SplashClip.h"

namespace engine {
namespace {

constexpr double kStep = 1.0 / 60;

// A player of the built intro clip (90 frames, 3 s) on a stepped clock.
class VideoPlayerTest : public ::testing::Test {
 protected:
  VideoPlayerTest() {
    player.clip = std::make_shared<VideoClip>(VideoClip{SplashClipPath()});
    player.loopPointReached.AddListener([this](VideoPlayer&) { ++ends; });
    e.Tick(0);
  }
  void Run(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kStep) {
      e.Tick(kStep);
    }
  }

  LogCapture log;
  Engine e;
  VideoPlayer& player = e.CreateObject("Player").AddComponent<VideoPlayer>();
  int ends = 0;
};

TEST_F(VideoPlayerTest, EndsOnceAtTheClipsEndAndAPlayAfterStartsOver) {
  player.Play();
  EXPECT_EQ(player.framesShown(), 1) << "the first frame is up at once";
  Run(2.9);
  EXPECT_EQ(ends, 0);
  Run(0.2);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(player.isPlaying());
  EXPECT_EQ(player.framesShown(), 90);
  Run(1);
  EXPECT_EQ(ends, 1) << "the end is called once";

  player.Play();
  EXPECT_TRUE(player.isPlaying());
  EXPECT_EQ(player.framesShown(), 1);
  Run(3.1);
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(player.framesShown(), 90);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(VideoPlayerTest, StopEndsWithoutTheEndCallAndDestroyingMidClipIsClean) {
  player.Play();
  Run(1);
  const auto version = player.texture()->version;
  player.Stop();
  EXPECT_FALSE(player.isPlaying());
  Run(3);
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(player.texture()->version, version) << "the last frame stays up";

  player.Play();
  Run(0.5);
  e.Destroy(player.gameObject());
  e.Tick(kStep);  // the decoder's thread is stopped and joined
  Run(3);
  EXPECT_EQ(ends, 0);
}

}  // namespace
}  // namespace engine
