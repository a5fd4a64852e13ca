#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/AudioDevice.h"
#include "engine/Scheduler.h"
#include "engine/backend/sdl_gl/Mixer.h"

struct SDL_Thread;

namespace engine {

// The sound card, through SDL's audio device: 48 kHz stereo float, mixed by
// our Mixer on SDL's audio thread. The main thread's calls are collected and
// handed over once a frame (Advance), stamped with the stepped time.
//
// Two ways to keep time:
// - on the card's clock (the default): changes are heard as soon as the card
//   asks for more, and a slow frame never starves the music;
// - following the stepped clock: the card is given sound only up to the
//   engine's time, and every change lands on the exact sample of its frame.
//   A --virtual-time run then records the same sound every time (SDL's disk
//   driver writes it to a file), however fast or slow the frames go.
class SdlAudioDevice : public AudioDevice {
 public:
  static constexpr int kRate = 48000;

  // Starts SDL's audio and opens the default output. Null, with one line
  // saying why, when there is none (no sound card, no sound server).
  static std::unique_ptr<SdlAudioDevice> Open(bool followClock, std::string& error);
  // The same on a thread of its own, so that a slow sound system (probing
  // for cards that are not there) does not hold up the window. The device
  // takes changes at once; they are heard once the output is open. When it
  // cannot open, `failed` is called once, on that thread, with the line
  // saying why, and the device forgets every change from then on.
  static std::unique_ptr<SdlAudioDevice> OpenInBackground(
      bool followClock, std::function<void(const std::string&)> failed);
  ~SdlAudioDevice() override;
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  void StartVoice(const VoiceStart& start) override;
  void StopVoice(VoiceId voice) override;
  void PauseVoice(VoiceId voice, bool paused) override;
  void SetVoiceVolume(VoiceId voice, float volume, bool mute) override;
  void SetVoiceLoop(VoiceId voice, bool loop) override;

  // Hands the changes since the last call to the audio thread, as of the
  // stepped time `now`; once a frame, after the engine's tick.
  void Advance(Micros now);

  // The driver SDL chose ("pulseaudio", "alsa", "disk"); "" until the output
  // is open.
  std::string driver() const;
  // Waits until the output is open or has failed to; whether it opened.
  bool WaitUntilOpen();

 private:
  enum State { kOpening, kOpen, kFailed };
  explicit SdlAudioDevice(bool followClock);
  // Opens the output; "" or the line saying why not.
  std::string OpenOutput();
  static void Callback(void* self, std::uint8_t* stream, int bytes);
  void Fill(float* out, std::size_t frames);
  void Push(MixCommand command);

  const bool followClock_;
  // An SDL thread: SDL lets go of what its calls keep per thread (the last
  // error) only when its own threads end.
  SDL_Thread* opener_ = nullptr;
  std::function<void(const std::string&)> failed_;  // the opener's
  std::atomic<State> state_{kOpening};
  // Written by the opener before state_ leaves kOpening.
  std::uint32_t device_ = 0;
  bool started_ = false;  // SDL's audio subsystem is ours to stop
  std::string driver_;
  std::vector<MixCommand> pending_;  // main thread only

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<MixCommand> handed_;  // under mutex_
  std::int64_t clock_ = 0;         // the stepped time in frames; under mutex_
  std::int64_t rendered_ = 0;      // frames given to the card; under mutex_
  std::int64_t bufferFrames_ = 1;  // what the card asks for at a time; under mutex_
  bool closing_ = false;           // under mutex_

  Mixer mixer_{kRate};           // audio thread only (while the device is open)
  std::vector<MixCommand> due_;  // audio thread only
};

}  // namespace engine
