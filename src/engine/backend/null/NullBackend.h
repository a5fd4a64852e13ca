#pragma once

#include "engine/Backend.h"
#include "engine/backend/null/NullAudioDevice.h"

namespace engine {

// No window, no drawing, no sound: for tests and --headless runs. It quits
// when asked to, so a scripted run can end itself.
class NullBackend : public Backend {
 public:
  // Feeds nothing; false once RequestQuit was called.
  bool PumpEvents(Engine& engine) override;
  // Draws nothing; counts the frames.
  void Render(Engine& engine) override;
  NullAudioDevice& audio() override { return audio_; }

  void RequestQuit() { quit_ = true; }
  long long framesRendered() const { return frames_; }

 private:
  NullAudioDevice audio_;
  bool quit_ = false;
  long long frames_ = 0;
};

}  // namespace engine
