#pragma once

#include <vector>

#include "engine/Backend.h"
#include "engine/PlatformRequest.h"
#include "engine/backend/null/NullAudioDevice.h"

namespace engine {

// No window, no drawing, no sound: for tests and --headless runs. It quits
// when asked to, so a scripted run can end itself. Platform requests are
// recorded, not carried out: a headless run opens no browser.
class NullBackend : public Backend {
 public:
  // Feeds nothing; false once RequestQuit was called or a Quit request served.
  bool PumpEvents(Engine& engine) override;
  // Draws nothing; counts the frames and records the frame's requests.
  void Render(Engine& engine) override;
  NullAudioDevice& audio() override { return audio_; }
  // There is nothing drawn to write: always an error.
  std::string Screenshot(const std::string& path) override;

  void RequestQuit() { quit_ = true; }
  long long framesRendered() const { return frames_; }
  // Every request served so far, oldest first.
  const std::vector<PlatformRequest>& served() const { return served_; }

 private:
  NullAudioDevice audio_;
  bool quit_ = false;
  long long frames_ = 0;
  std::vector<PlatformRequest> served_;
};

}  // namespace engine
