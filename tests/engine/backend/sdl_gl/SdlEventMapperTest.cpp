/*
 * Feeds hand-built SDL events through the mapper and InputFeed into a real Engine, then checks
 * what the engine's input reports. Mouse positions go in as window points with y down and come out
 * as drawable pixels with y up. A test ticks the engine where it needs a new frame, since touch
 * phases and key presses belong to the frame they happened in.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <glm/geometric.hpp>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/InputFeed.h"
#include "engine/backend/sdl_gl/SdlEventMapper.h"

namespace engine {
namespace {

// Touch device 1 is a screen, 2 a trackpad.
constexpr SDL_TouchID kScreen = 1;
constexpr SDL_TouchID kTrackpad = 2;
// Takes the place of SDL's own device query, so no touch hardware is needed. Any id other than
// kScreen counts as a trackpad.
SDL_TouchDeviceType FakeDevices(SDL_TouchID id) {
  return id == kScreen ? SDL_TOUCH_DEVICE_DIRECT : SDL_TOUCH_DEVICE_INDIRECT_RELATIVE;
}

// `which` names the mouse; passing SDL_TOUCH_MOUSEID marks the event as one SDL derived from a
// finger.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.which = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// Fills both wheel fields as SDL does. The cast drops fractions, so 0.5 would give y = 0 beside
// preciseY = 0.5.
SDL_Event Wheel(float y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = static_cast<Sint32>(y);
  e.wheel.preciseY = y;
  e.wheel.direction = direction;
  return e;
}

// x and y are fractions of the window from 0 to 1, unlike the mouse helpers, which take points.
SDL_Event Finger(Uint32 type, SDL_TouchID device, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// A positive dDist means that the fingers moved apart.
SDL_Event Gesture(SDL_TouchID device, float dDist) {
  SDL_Event e{};
  e.type = SDL_MULTIGESTURE;
  e.mgesture.touchId = device;
  e.mgesture.dDist = dDist;
  e.mgesture.numFingers = 2;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  return e;
}

// A high-DPI window: 640 x 360 points drawn at 1280 x 720 pixels.
class SdlEventMapperTest : public ::testing::Test {
 protected:
  // The mapper needs both sizes to scale points to pixels, here by 1280 / 640 = 2. The engine gets
  // the same pixel size so that the two agree.
  SdlEventMapperTest() {
    e.SetScreenSize({1280, 720});
    mapper.SetSizes({640, 360}, {1280, 720});
  }
  // For events the mapper must accept; those it must refuse go to Map directly.
  void Feed(const SDL_Event& event) { EXPECT_TRUE(mapper.Map(event)); }
  std::vector<Touch> Touches() {
    std::vector<Touch> out;
    for (int i = 0; i < e.input().touchCount(); ++i) {
      out.push_back(e.input().GetTouch(i));
    }
    return out;
  }
  void NextFrame() { e.Tick(1.0 / 60); }

  // The order matters: the feed refers to the engine and the mapper to the feed, and members are
  // built in the order they are declared.
  Engine e;
  InputFeed feed{e};
  SdlEventMapper mapper{feed, FakeDevices};
};

TEST_F(SdlEventMapperTest, TheLeftButtonIsThePrimaryTouchInDrawablePixels) {
  Feed(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 60));
  auto t = Touches();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].phase, TouchPhase::Began);
  EXPECT_EQ(t[0].position, Vector2(200, 720 - 120)) << "points doubled, y flipped";
  EXPECT_TRUE(e.input().GetMouseButton(0));
  NextFrame();
  Feed(Motion(110, 60));
  // 110 * 2 = 220 across, and 720 - 60 * 2 = 600 up.
  EXPECT_EQ(Touches().at(0).position, Vector2(220, 600));
  Feed(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 110, 60));
  EXPECT_EQ(Touches().at(0).phase, TouchPhase::Ended);
}

TEST_F(SdlEventMapperTest, ButtonsMapByRoleAndOthersAreIgnored) {
  const struct {
    Uint8 sdl;
    int engine;  // -1: no engine button
  } cases[] = {{SDL_BUTTON_RIGHT, 1}, {SDL_BUTTON_MIDDLE, 2}, {SDL_BUTTON_X1, -1}};
  for (const auto& c : cases) {
    Feed(Button(SDL_MOUSEBUTTONDOWN, c.sdl, 10, 10));
    // With -1 as the expected button no b matches, so all three must read as not pressed.
    for (int b = 0; b < 3; ++b) {
      EXPECT_EQ(e.input().GetMouseButton(b), b == c.engine) << int(c.sdl) << " as " << b;
    }
    EXPECT_TRUE(Touches().empty()) << "only the left button touches";
    Feed(Button(SDL_MOUSEBUTTONUP, c.sdl, 10, 10));
    NextFrame();
  }
}

TEST_F(SdlEventMapperTest, MouseEventsThatAFingerMadeUpAreNotASecondTouch) {
  // SDL can send such a mouse event beside the finger's own event; taking both would turn one
  // finger into two touches.
  Feed(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID));
  EXPECT_TRUE(Touches().empty());
  EXPECT_FALSE(e.input().GetMouseButton(0));
}

TEST_F(SdlEventMapperTest, WheelStepsZoomAndAFlippedWheelIsTurnedBack) {
  const struct {
    SDL_Event event;
    float spreadSign;  // positive: the fingers part, zooming in
  } cases[] = {{Wheel(1), 1}, {Wheel(-2), -1}, {Wheel(1, SDL_MOUSEWHEEL_FLIPPED), -1}};
  for (const auto& c : cases) {
    Feed(c.event);
    const auto t = Touches();
    ASSERT_EQ(t.size(), 2u);
    // Position less delta is where a touch stood before the step, so the two distances tell
    // whether the pair parted or closed. For Wheel(-2) the change is negative, and times -1 it
    // passes the check.
    const float before =
        glm::distance(t[0].position - t[0].deltaPosition, t[1].position - t[1].deltaPosition);
    const float now = glm::distance(t[0].position, t[1].position);
    EXPECT_GT((now - before) * c.spreadSign, 0);
    NextFrame();
  }
}

TEST_F(SdlEventMapperTest, ScreenFingersAreTouchesAndTrackpadFingersAreNot) {
  Feed(Finger(SDL_FINGERDOWN, kScreen, 77, 0.25f, 0.5f));
  auto t = Touches();
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].position, Vector2(320, 360)) << "fractions of the window";
  EXPECT_NE(t[0].fingerId, InputFeed::kMouseFinger);
  NextFrame();
  Feed(Finger(SDL_FINGERMOTION, kScreen, 77, 0.5f, 0.25f));
  EXPECT_EQ(Touches().at(0).phase, TouchPhase::Moved);
  // 0.5 * 1280 = 640; y is measured from the top, so 0.25 becomes 0.75 * 720 = 540.
  EXPECT_EQ(Touches().at(0).position, Vector2(640, 540));
  Feed(Finger(SDL_FINGERUP, kScreen, 77, 0.5f, 0.25f));
  EXPECT_EQ(Touches().at(0).phase, TouchPhase::Ended);
  // The ended touch has to be gone before the trackpad check, which expects no touches at all.
  NextFrame();
  NextFrame();

  Feed(Finger(SDL_FINGERDOWN, kTrackpad, 5, 0.5f, 0.5f));
  EXPECT_TRUE(Touches().empty()) << "a trackpad's fingers already move the pointer";
}

TEST_F(SdlEventMapperTest, ATrackpadPinchZoomsButAScreenPinchIsLeftToItsFingers) {
  Feed(Gesture(kScreen, 0.05f));
  EXPECT_TRUE(Touches().empty());
  Feed(Gesture(kTrackpad, 0.05f));
  const auto t = Touches();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_GT(glm::distance(t[0].position, t[1].position),
            glm::distance(t[0].position - t[0].deltaPosition, t[1].position - t[1].deltaPosition))
      << "spreading fingers zoom in";
}

TEST_F(SdlEventMapperTest, KeysGoByTheirSdlNamesLowercasedAndTextFlows) {
  Feed(Key(SDL_KEYDOWN, SDLK_ESCAPE));
  Feed(Key(SDL_KEYDOWN, SDLK_RETURN));
  Feed(Key(SDL_KEYDOWN, SDLK_LSHIFT));
  EXPECT_TRUE(e.input().GetKeyDown("escape")) << "the back key";
  EXPECT_TRUE(e.input().GetKeyDown("return"));
  EXPECT_TRUE(e.input().GetKeyDown("left shift"));
  Feed(Key(SDL_KEYUP, SDLK_ESCAPE));
  EXPECT_TRUE(e.input().GetKeyUp("escape"));

  Feed(Key(SDL_KEYDOWN, SDLK_F11));
  // F11 asks something of the platform, so it is looked for among the engine's requests.
  const auto requests = e.TakeRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, PlatformRequest::Kind::ToggleFullscreen);

  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  std::snprintf(text.text.text, sizeof text.text.text, "%s", "Zoë");
  Feed(text);
  EXPECT_EQ(e.input().text(), "Zoë");
}

TEST_F(SdlEventMapperTest, WindowEventsAreNotInput) {
  // False from Map leaves the event to the caller, who has to deal with focus and quitting.
  SDL_Event window{};
  window.type = SDL_WINDOWEVENT;
  window.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  EXPECT_FALSE(mapper.Map(window));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_FALSE(mapper.Map(quit));
}

}  // namespace
}  // namespace engine
