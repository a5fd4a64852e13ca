#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/InputFeed.h"

namespace engine {
namespace {

// What a behaviour saw of the touches, frame by frame.
class TouchLog : public Behaviour {
 public:
  struct Frame {
    std::vector<Touch> touches;
    float mouseX = 0, mouseY = 0;
    std::string text;
  };
  std::vector<Frame> frames;
  void Update() override {
    Frame f;
    for (int i = 0; i < engine().input().touchCount(); ++i) {
      f.touches.push_back(engine().input().GetTouch(i));
    }
    f.mouseX = engine().input().GetAxis("Mouse X");
    f.mouseY = engine().input().GetAxis("Mouse Y");
    f.text = engine().input().text();
    frames.push_back(f);
  }
};

class InputFeedTest : public ::testing::Test {
 protected:
  InputFeedTest() {
    e.SetScreenSize({1280, 720});
    log = &e.CreateObject("log").AddComponent<TouchLog>();
  }
  const TouchLog::Frame& Frame() {
    e.Tick(1.0 / 60);
    return log->frames.back();
  }

  Engine e;
  InputFeed feed{e};
  TouchLog* log = nullptr;
};

TEST_F(InputFeedTest, TheLeftButtonIsThePrimaryTouchInTheEnginesBottomLeftPixels) {
  feed.MouseButton(0, true, {100, 20});
  auto f = Frame();
  ASSERT_EQ(f.touches.size(), 1u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(f.touches[0].position, Vector2(100, 700)) << "window y runs down, the engine's up";
  EXPECT_EQ(e.input().mousePosition(), Vector2(100, 700));

  f = Frame();
  ASSERT_EQ(f.touches.size(), 1u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Stationary);

  feed.MouseMove({110, 25});
  feed.MouseMove({130, 40});
  f = Frame();
  ASSERT_EQ(f.touches.size(), 1u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(f.touches[0].deltaPosition, Vector2(30, -20)) << "both moves since the last frame";
  EXPECT_EQ(f.touches[0].position, Vector2(130, 680));

  feed.MouseButton(0, false, {135, 40});
  f = Frame();
  ASSERT_EQ(f.touches.size(), 1u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Ended);
  EXPECT_EQ(f.touches[0].deltaPosition, Vector2(5, 0));
  EXPECT_TRUE(Frame().touches.empty()) << "an ended touch is gone the frame after";
}

TEST_F(InputFeedTest, AClickWithinOneFrameStillBeginsAndThenEnds) {
  feed.MouseButton(0, true, {50, 50});
  feed.MouseButton(0, false, {50, 50});
  auto f = Frame();
  ASSERT_EQ(f.touches.size(), 1u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Began);
  f = Frame();
  ASSERT_EQ(f.touches.size(), 1u);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Ended);
  EXPECT_TRUE(Frame().touches.empty());
}

TEST_F(InputFeedTest, MotionWithoutTheLeftButtonMakesNoTouch) {
  feed.MouseMove({300, 300});
  EXPECT_TRUE(Frame().touches.empty());
  feed.MouseButton(1, true, {300, 300});
  EXPECT_TRUE(Frame().touches.empty()) << "the right button is no touch";
}

// The match camera's zoom rule: the field of view change one frame of two
// touches makes (negative zooms in).
float ZoomDegrees(const std::vector<Touch>& t) {
  const Vector2 p0 = t[0].position, p1 = t[1].position;
  const Vector2 d0 = t[0].deltaPosition, d1 = t[1].deltaPosition;
  const float before = glm::distance(p0 - d0, p1 - d1);
  const float now = glm::distance(p0, p1);
  const float step = glm::length(d0 - d1) * 0.02f;
  return before > now ? step : before < now ? -step : 0;
}

TEST_F(InputFeedTest, WheelAndPinchBecomeAOneFrameTwoFingerSpreadOfTwoDegreesAStep) {
  const struct {
    const char* what;
    float wheel, pinch, degrees;
  } cases[] = {
      {"one step in", 1, 0, -2},
      {"one step out", -1, 0, 2},
      {"three steps out", -3, 0, 6},
      {"pinch spreads", 0, 0.5f, -1},
      {"wheel and pinch add", 2, -0.5f, -3},
  };
  for (const auto& c : cases) {
    if (c.wheel != 0) {
      feed.Wheel(c.wheel);
    }
    if (c.pinch != 0) {
      feed.Pinch(c.pinch);
    }
    const auto f = Frame();
    ASSERT_EQ(f.touches.size(), 2u) << c.what;
    EXPECT_NEAR(ZoomDegrees(f.touches), c.degrees, 1e-4) << c.what;
    for (const Touch& t : f.touches) {
      EXPECT_EQ(t.phase, TouchPhase::Moved) << c.what;
      EXPECT_GT(t.position.x, 0) << c.what << ": fingers stay on the screen";
      EXPECT_LT(t.position.x, 1280) << c.what;
    }
    EXPECT_TRUE(Frame().touches.empty()) << c.what << ": the fingers last one frame";
  }
}

TEST_F(InputFeedTest, RealFingersComeBeforeTheZoomFingersAndKeepTheirOwnIds) {
  feed.Finger(77, TouchPhase::Began, {10, 10});
  feed.Finger(99, TouchPhase::Began, {20, 10});
  auto f = Frame();
  ASSERT_EQ(f.touches.size(), 2u);
  EXPECT_EQ(f.touches[0].fingerId, 1);
  EXPECT_EQ(f.touches[1].fingerId, 2);

  feed.Finger(77, TouchPhase::Ended, {10, 10});
  Frame();
  feed.Finger(55, TouchPhase::Began, {30, 30});
  feed.Finger(99, TouchPhase::Moved, {25, 10});
  feed.Finger(12345, TouchPhase::Moved, {1, 1});  // never went down: ignored
  f = Frame();
  ASSERT_EQ(f.touches.size(), 2u);
  EXPECT_EQ(f.touches[0].fingerId, 2);
  EXPECT_EQ(f.touches[0].phase, TouchPhase::Moved);
  EXPECT_EQ(f.touches[0].deltaPosition, Vector2(5, 0));
  EXPECT_EQ(f.touches[1].fingerId, 1) << "the lifted finger's id is free again";
  EXPECT_EQ(f.touches[1].phase, TouchPhase::Began);
}

TEST_F(InputFeedTest, TheRightButtonDragFeedsTheMouseAxes) {
  feed.MouseMove({500, 500});
  Frame();
  feed.MouseMove({520, 500});  // no button: no axes
  auto f = Frame();
  EXPECT_EQ(f.mouseX, 0);
  feed.MouseButton(1, true, {520, 500});
  feed.MouseMove({540, 490});
  feed.MouseMove({550, 480});
  f = Frame();
  EXPECT_NEAR(f.mouseX, 30 * InputFeed::kMouseAxisPerPixel, 1e-5);
  EXPECT_NEAR(f.mouseY, 20 * InputFeed::kMouseAxisPerPixel, 1e-5) << "moving up the window is +Y";
  f = Frame();
  EXPECT_EQ(f.mouseX, 0) << "axes last one frame";
  EXPECT_TRUE(e.input().GetMouseButton(1));
}

TEST_F(InputFeedTest, KeysPassThroughWithRepeatsAndF11AsksForFullscreenOnce) {
  feed.Key("escape", true);
  feed.Key("f11", true);
  feed.Key("f11", true);  // the platform's repeat
  EXPECT_TRUE(e.input().GetKeyDown("escape"));
  EXPECT_TRUE(e.input().GetKeyDown("f11"));
  EXPECT_TRUE(e.input().GetKeyRepeat("f11"));
  e.Tick(0);
  feed.Key("escape", true);
  EXPECT_FALSE(e.input().GetKeyDown("escape")) << "a repeat is no new press";
  EXPECT_TRUE(e.input().GetKeyRepeat("escape"));
  EXPECT_TRUE(e.input().GetKey("escape"));
  feed.Key("escape", false);
  EXPECT_TRUE(e.input().GetKeyUp("escape"));
  EXPECT_FALSE(e.input().GetKey("escape"));

  const auto requests = e.TakeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, PlatformRequest::Kind::ToggleFullscreen);
}

TEST_F(InputFeedTest, TypedTextLastsOneFrame) {
  feed.Text("Zoë");
  feed.Text(" 1");
  EXPECT_EQ(Frame().text, "Zoë 1");
  EXPECT_EQ(Frame().text, "");
}

}  // namespace
}  // namespace engine
