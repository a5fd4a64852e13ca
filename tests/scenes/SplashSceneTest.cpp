#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Color.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "engine/VideoClip.h"
#include "engine/VideoPlayer.h"
#include "engine/ui/RawImage.h"
#include "frontend/UIManager.h"
#include "online/NetworkController.h"
#include "scenes/Scenes.h"
#include "scenes/SplashScene.h"
#include "services/GamesService.h"
#include "services/SplashVideo.h"
#include "support/SplashClip.h"
#include "support/TempDir.h"

namespace {

constexpr double kStep = 1.0 / 60;
constexpr double kClipLength = 3.0;  // 90 frames at 30 a second

// The real splash and loader scenes, headless, stepped in sixtieths of a
// second, with the splash clip at a path the test controls.
class SplashSceneTest : public ::testing::Test {
 protected:
  SplashSceneTest() {
    auto opened = engine::PrefStore::Open(dir.path() / engine::PrefStore::kFileName);
    EXPECT_TRUE(opened) << opened.error;
    prefs = std::move(opened.store);
    e.SetPrefs(prefs.get());
  }
  void Open(const std::filesystem::path& clip) {
    e.resources().Register(kSplashClip,
                           std::make_shared<engine::VideoClip>(engine::VideoClip{clip.string()}));
    RegisterScenes(e);
    ASSERT_TRUE(e.LoadScene(kFirstScene));
    e.Tick(0);  // the load takes effect
    ASSERT_EQ(e.activeSceneName(), kSplashScene);
    start = e.time();
    e.Tick(0);  // Start: the splash begins
    splash = e.FindObjectOfType<SplashVideo>();
    ASSERT_NE(splash, nullptr);
  }
  // A run makes one online controller and one games service, which survive
  // the menu; a case that starts the game again drops the last case's first
  // (the service with whatever its sign-in still has to say).
  void StartAfresh() {
    if (NetworkController::instance()) {
      e.Destroy(NetworkController::instance()->gameObject());
      e.Tick(0);
    }
    if (GamesService::instance) {
      e.Destroy(GamesService::instance->gameObject());
      e.Tick(0);
    }
  }
  double Since() const { return e.time() - start; }
  // Steps until the scene changes or `seconds` have passed; the time of the change.
  double StepUntilSceneChanges(double seconds) {
    const std::string scene = e.activeSceneName();
    while (e.activeSceneName() == scene && Since() < seconds) {
      e.Tick(kStep);
    }
    return Since();
  }
  std::filesystem::path Copy(const std::string& bytes, const char* name = "splash.mp4") {
    const auto path = dir.path() / name;
    WriteBytes(path, bytes);
    return path;
  }

  TempDir dir;
  engine::LogCapture log;
  std::unique_ptr<engine::PrefStore> prefs;  // the menu reads the profile
  engine::Engine e;
  double start = 0;
  SplashVideo* splash = nullptr;
};

TEST_F(SplashSceneTest, AReadyClipPlaysAtOnceAndTheLoaderComesAtItsEnd) {
  Open(SplashClipPath());
  ASSERT_TRUE(splash->player->isPrepared());
  EXPECT_TRUE(splash->player->isPlaying());
  EXPECT_EQ(splash->renderTex->color, (engine::Color{1, 1, 1, 1}));
  EXPECT_EQ(splash->renderTex->texture, splash->player->texture());
  EXPECT_EQ(splash->player->texture()->width, 960);

  // On the stepped clock the frame shown is always the one due: 30 a second.
  while (Since() + kStep < kClipLength) {
    const double t = Since();
    const long long due = std::min(90LL, static_cast<long long>(std::floor(t * 30 + 1e-6)) + 1);
    ASSERT_EQ(splash->player->framesShown(), due) << "at " << t;
    e.Tick(kStep);
  }
  EXPECT_EQ(e.activeSceneName(), kSplashScene) << "not before the clip's end, at " << Since();
  const double handover = StepUntilSceneChanges(10);
  EXPECT_EQ(e.activeSceneName(), kLoaderScene);
  EXPECT_NEAR(handover, kClipLength, 2 * kStep);
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

// A clip that is not there yet when the splash starts is played after the
// two seconds' wait, whether or not it has come by then.
TEST_F(SplashSceneTest, AClipNotReadyAtOnceBeginsTwoSecondsLater) {
  const auto path = dir.path() / "late.mp4";
  Open(path);
  EXPECT_FALSE(splash->player->isPrepared());
  EXPECT_FALSE(splash->player->isPlaying());
  while (Since() < SplashVideo::kPrepareWait - 2 * kStep) {
    e.Tick(kStep);
  }
  EXPECT_FALSE(splash->player->isPlaying());
  EXPECT_EQ(e.activeSceneName(), kSplashScene);
  std::filesystem::copy_file(SplashClipPath(), path);
  while (!splash->player->isPlaying() && Since() < 5) {
    e.Tick(kStep);
  }
  EXPECT_NEAR(Since(), SplashVideo::kPrepareWait, kStep);
  EXPECT_EQ(splash->renderTex->texture, splash->player->texture());
  const double handover = StepUntilSceneChanges(10);
  EXPECT_EQ(e.activeSceneName(), kLoaderScene);
  EXPECT_NEAR(handover, SplashVideo::kPrepareWait + kClipLength, 2 * kStep);
  EXPECT_EQ(log.Lines().size(), 1u) << "the first try is reported, the second works";
}

// A broken clip (missing, not a video, cut inside its header, cut midway)
// says so once and counts as ended: start-up goes on to the menu.
TEST_F(SplashSceneTest, ABrokenClipIsReportedOnceAndTheGameStillReachesTheMenu) {
  const std::string whole = ReadBytes(SplashClipPath());
  const struct {
    const char* what;
    std::string bytes;
    double handover;  // when the loader comes
  } cases[] = {
      {"not a video", "PK\x03\x04 a zip file, perhaps", SplashVideo::kPrepareWait},
      {"cut inside its header", whole.substr(0, 600), SplashVideo::kPrepareWait},
      {"cut midway", whole.substr(0, whole.size() / 2), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StartAfresh();
    log.Clear();
    Open(Copy(c.bytes));
    const double handover = StepUntilSceneChanges(10);
    ASSERT_EQ(e.activeSceneName(), kLoaderScene);
    if (c.handover >= 0) {
      EXPECT_NEAR(handover, c.handover, 2 * kStep);
    } else {
      EXPECT_GT(handover, 0.2) << "what there is of the clip is shown";
      EXPECT_LT(handover, kClipLength);
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("SplashVideo"), std::string::npos) << log.Lines()[0];
    EXPECT_NEAR(StepUntilSceneChanges(20) - handover, 1, 2 * kStep) << "the loader's second";
    EXPECT_EQ(e.activeSceneName(), kMainScene);
  }
}

TEST_F(SplashSceneTest, WithNoClipAtAllTheSplashMovesOnAfterTheWait) {
  RegisterScenes(e);
  ASSERT_TRUE(e.LoadScene(kFirstScene));
  e.Tick(0);
  start = e.time();
  EXPECT_NEAR(StepUntilSceneChanges(10), SplashVideo::kPrepareWait, 3 * kStep);
  EXPECT_EQ(e.activeSceneName(), kLoaderScene);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(SplashSceneTest, TheLoaderOpensTheMenuAfterOneSecond) {
  RegisterScenes(e);
  ASSERT_TRUE(e.LoadScene(kLoaderScene));
  e.Tick(0);
  start = e.time();
  e.Tick(0);
  const double handover = StepUntilSceneChanges(10);
  EXPECT_EQ(e.activeSceneName(), kMainScene);
  EXPECT_EQ(e.activeSceneIndex(), kMainSceneIndex);
  EXPECT_NEAR(handover, 1.0, 2 * kStep);
}

// A run that opens the menu first still has its online controller, for the
// whole run, and the menu stays put.
TEST_F(SplashSceneTest, AJumpPastTheLoaderStillMakesTheOnlineControllerAndStaysPut) {
  RegisterScenes(e);
  ASSERT_TRUE(e.LoadScene(kMainScene));
  e.Tick(0);
  AddOnlineController(e, /*opensMenu=*/false);
  ASSERT_NE(NetworkController::instance(), nullptr);
  NetworkController* controller = NetworkController::instance();
  start = e.time();
  EXPECT_NEAR(StepUntilSceneChanges(3), 3, kStep) << "nothing reloads the menu";
  EXPECT_EQ(e.activeSceneName(), kMainScene);
  ASSERT_TRUE(e.LoadScene(kGameScene));
  e.Tick(0);
  e.Tick(kStep);
  EXPECT_EQ(e.activeSceneName(), kGameScene);
  EXPECT_EQ(NetworkController::instance(), controller) << "it outlives the scene load";
  e.Destroy(controller->gameObject());
  e.Tick(0);
}

// Each start-up screen gives way at once to a tap, a click, Escape or Return:
// the clip, the loader's second, then the menu's title card, which a run
// shows once; nothing comes back after its time.
TEST_F(SplashSceneTest, ATapEscapeOrReturnSkipsTheClipTheLoaderAndTheTitleCard) {
  using Press = void (*)(engine::Input&);
  const struct {
    const char* way;
    Press down;
    Press up;
  } ways[] = {
      {"tap",
       [](engine::Input& in) {
         in.BeginTouch(1, {640, 360});
       },
       [](engine::Input& in) {
         in.EndTouch(1, {640, 360});
       }},
      {"click", [](engine::Input& in) { in.PressMouse(0); },
       [](engine::Input& in) { in.ReleaseMouse(0); }},
      {"escape", [](engine::Input& in) { in.Press("escape"); },
       [](engine::Input& in) { in.Release("escape"); }},
      {"return", [](engine::Input& in) { in.Press("return"); },
       [](engine::Input& in) { in.Release("return"); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    StartAfresh();
    UIManager::m_SplashDisplayed() = false;
    const auto tap = [&] {
      w.down(e.input());
      e.Tick(kStep);
      w.up(e.input());
      e.Tick(kStep);
    };
    Open(SplashClipPath());
    e.Tick(0.5);
    tap();
    EXPECT_EQ(e.activeSceneName(), kLoaderScene) << "the clip gives way";
    const double loader = Since();
    e.Tick(0.2);
    tap();
    EXPECT_EQ(e.activeSceneName(), kMainScene) << "the loader gives way";
    EXPECT_LT(Since() - loader, 0.3);
    e.Tick(kStep);
    ASSERT_NE(e.Find("IntroPanel"), nullptr) << "the title card, once a run";
    tap();
    EXPECT_EQ(e.Find("IntroPanel"), nullptr);
    EXPECT_NE(e.Find("LoginPanel"), nullptr);
    EXPECT_EQ(e.Find("UniPopup"), nullptr) << "the press went no further";
    for (int i = 0; i < 4 * 60; ++i) {
      e.Tick(kStep);
    }
    EXPECT_EQ(e.activeSceneName(), kMainScene) << "nothing loads the menu again";
    EXPECT_NE(e.Find("LoginPanel"), nullptr) << "nor brings the card back";
    EXPECT_EQ(e.Find("IntroPanel"), nullptr);
  }
}

}  // namespace
