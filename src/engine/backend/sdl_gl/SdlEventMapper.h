#pragma once

#include <SDL_events.h>
#include <SDL_touch.h>

#include "engine/InputFeed.h"
#include "engine/Math.h"

namespace engine {

// Turns SDL's input events into the engine's input feed, as a phone would
// report them: the left button is the primary touch, a touchscreen's fingers
// are touches, the wheel and a trackpad pinch are the two-finger zoom, keys go
// by their SDL names lowercased. It needs no window, so tests hand it made-up
// events.
class SdlEventMapper {
 public:
  using DeviceType = SDL_TouchDeviceType (*)(SDL_TouchID);

  // `deviceType` says whether a touch device is a screen (its fingers are
  // touches) or a trackpad (its fingers already move the mouse).
  explicit SdlEventMapper(InputFeed& feed, DeviceType deviceType = SDL_GetTouchDeviceType)
      : feed_(feed), deviceType_(deviceType) {}

  // Mouse events come in window points; drawing happens in drawable pixels.
  // Both sizes must be set before events come, and again after a resize.
  void SetSizes(Vector2 windowPoints, Vector2 drawablePixels);

  // Feeds one event; returns whether it was input (window events are not).
  bool Map(const SDL_Event& event);

  // How many wheel steps a trackpad pinch of the whole pad's diagonal makes.
  static constexpr float kPinchStepsPerPad = 20;

 private:
  Vector2 FromPoints(float x, float y) const;
  bool OnScreen(SDL_TouchID touch) const;

  InputFeed& feed_;
  DeviceType deviceType_;
  Vector2 pointScale_{1, 1};
  Vector2 drawable_{1280, 720};
};

}  // namespace engine
