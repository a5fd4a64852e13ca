#pragma once

struct _SDL_Haptic;

namespace engine {

// The phone's vibration on a desktop: SDL's rumble on the first force-feedback
// device (a game pad), where there is one; otherwise a request does nothing.
class SdlRumble {
 public:
  SdlRumble();
  ~SdlRumble();
  SdlRumble(const SdlRumble&) = delete;
  SdlRumble& operator=(const SdlRumble&) = delete;

  // One buzz, about as long and as strong as a phone's.
  void Vibrate();
  bool present() const { return haptic_ != nullptr; }

 private:
  bool started_ = false;
  _SDL_Haptic* haptic_ = nullptr;
};

}  // namespace engine
