#include "engine/backend/sdl_gl/SdlRumble.h"

#include <SDL.h>

namespace engine {

SdlRumble::SdlRumble() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
    return;  // no force feedback on this machine: vibration is a no-op
  }
  started_ = true;
  for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
      haptic_ = h;
    } else if (h) {
      SDL_HapticClose(h);
    }
  }
}

SdlRumble::~SdlRumble() {
  if (haptic_) {
    SDL_HapticClose(haptic_);
  }
  if (started_) {
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
  }
}

void SdlRumble::Vibrate() {
  if (haptic_) {
    SDL_HapticRumblePlay(haptic_, 0.75f, 400);
  }
}

}  // namespace engine
