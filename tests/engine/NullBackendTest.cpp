#include <gtest/gtest.h>

#include "engine/AudioSource.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/backend/null/NullBackend.h"

namespace engine {
namespace {

// Quits the run from inside the game after a number of frames.
class QuitAfter : public Behaviour {
 public:
  QuitAfter(NullBackend& backend, int frames) : backend_(backend), frames_(frames) {}
  void Update() override {
    if (--frames_ == 0) {
      backend_.RequestQuit();
    }
  }

 private:
  NullBackend& backend_;
  int frames_;
};

TEST(NullBackendTest, RunsTheFrameLoopUntilAskedToQuitAndHearsNothing) {
  NullBackend backend;
  Engine e;
  e.SetAudioDevice(&backend.audio());
  auto& go = e.CreateObject("game");
  go.AddComponent<QuitAfter>(backend, 3);
  auto clip = std::make_shared<AudioClip>();
  clip->name = "Battle";
  clip->length = 1;
  AudioSource& s = go.AddComponent<AudioSource>();
  s.clip(clip);
  s.Play();

  int frames = 0;
  while (backend.PumpEvents(e) && frames < 100) {
    e.Tick(0.1);
    backend.Render(e);
    ++frames;
  }
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(backend.framesRendered(), 3);
  ASSERT_EQ(backend.audio().StartedClips(), std::vector<std::string>{"Battle"});
  e.SetAudioDevice(nullptr);
}

TEST(NullBackendTest, RecordsTheFramesRequestsAndQuitsOnAQuitRequest) {
  NullBackend backend;
  Engine e;
  e.Vibrate();
  e.OpenURL("https://example.org/");
  e.Tick(0);
  backend.Render(e);
  ASSERT_EQ(backend.served().size(), 2u);
  EXPECT_EQ(backend.served()[1].url, "https://example.org/");
  EXPECT_TRUE(backend.PumpEvents(e));
  e.Request({PlatformRequest::Kind::Quit, {}});
  backend.Render(e);
  EXPECT_FALSE(backend.PumpEvents(e));
  EXPECT_EQ(backend.served().size(), 3u);
}

TEST(NullBackendTest, AScreenshotIsAClearErrorHeadless) {
  NullBackend backend;
  EXPECT_EQ(backend.Screenshot("/tmp/never.png"),
            "screenshots need a window; this run is --headless");
}

}  // namespace
}  // namespace engine
