#include "engine/backend/sdl_gl/SdlEventMapper.h"

#include <SDL_keyboard.h>

#include <cctype>
#include <string>

namespace engine {
namespace {

int EngineButton(Uint8 sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

std::string KeyName(SDL_Keycode key) {
  std::string name = SDL_GetKeyName(key);
  for (char& c : name) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return name;
}

}  // namespace

void SdlEventMapper::SetSizes(Vector2 windowPoints, Vector2 drawablePixels) {
  if (windowPoints.x > 0 && windowPoints.y > 0 && drawablePixels.x > 0 && drawablePixels.y > 0) {
    pointScale_ = drawablePixels / windowPoints;
    drawable_ = drawablePixels;
  }
}

Vector2 SdlEventMapper::FromPoints(float x, float y) const {
  return Vector2(x, y) * pointScale_;
}

bool SdlEventMapper::OnScreen(SDL_TouchID touch) const {
  const SDL_TouchDeviceType type = deviceType_ ? deviceType_(touch) : SDL_TOUCH_DEVICE_DIRECT;
  return type != SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE && type != SDL_TOUCH_DEVICE_INDIRECT_RELATIVE;
}

bool SdlEventMapper::Map(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) {
        return true;  // a touchscreen's finger, which arrives as a finger too
      }
      feed_.MouseMove(FromPoints(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const int button = EngineButton(e.button.button);
      if (e.button.which == SDL_TOUCH_MOUSEID || button < 0) {
        return true;
      }
      feed_.MouseButton(button, e.type == SDL_MOUSEBUTTONDOWN,
                        FromPoints(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return true;
    }
    case SDL_MOUSEWHEEL: {
      float steps = e.wheel.preciseY;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        steps = -steps;
      }
      if (steps != 0) {
        feed_.Wheel(steps);
      }
      return true;
    }
    case SDL_MULTIGESTURE:
      // A touchscreen's pinch already reaches the game as two touches.
      if (!OnScreen(e.mgesture.touchId) && e.mgesture.dDist != 0) {
        feed_.Pinch(e.mgesture.dDist * kPinchStepsPerPad);
      }
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (!OnScreen(e.tfinger.touchId)) {
        return true;  // a trackpad's fingers drive the mouse pointer instead
      }
      const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
      // Fingers come as fractions of the window.
      feed_.Finger(static_cast<long long>(e.tfinger.fingerId), phase,
                   Vector2(e.tfinger.x, e.tfinger.y) * drawable_);
      return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.keysym.sym == SDLK_UNKNOWN) {
        return true;
      }
      feed_.Key(KeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
      return true;
    case SDL_TEXTINPUT:
      feed_.Text(e.text.text);
      return true;
    default:
      return false;
  }
}

}  // namespace engine
