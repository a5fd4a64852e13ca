#include "engine/backend/sdl_gl/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

namespace engine {

// A card that stops asking for sound must not hold the game's exit for long.
constexpr auto kLongestDrain = std::chrono::seconds(2);

SdlAudioDevice::SdlAudioDevice(bool followClock) : followClock_(followClock) {}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(bool followClock, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound device (") + SDL_GetError() + ")";
    return nullptr;
  }
  std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice(followClock));
  d->started_ = true;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;  // about 21 ms a buffer
  want.callback = Callback;
  want.userdata = d.get();
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the card takes.
  d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (d->device_ == 0) {
    error = std::string("no sound device (") + SDL_GetError() + ")";
    return nullptr;
  }
  d->bufferFrames_ = std::max<std::int64_t>(have.samples, 1);
  if (const char* name = SDL_GetCurrentAudioDriver()) {
    d->driver_ = name;
  }
  SDL_PauseAudioDevice(d->device_, 0);
  return d;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_ != 0) {
    {
      std::unique_lock lock(mutex_);
      const auto until = std::chrono::steady_clock::now() + kLongestDrain;
      if (followClock_) {
        // What the last frames played is still on its way to the card: let it
        // catch up to the last buffer that the clock only partly covers...
        wake_.wait_until(lock, until, [this] { return clock_ - rendered_ < bufferFrames_; });
      }
      // ...which it then plays out, no longer waiting for the clock.
      closing_ = true;
      wake_.notify_all();
      if (followClock_) {
        wake_.wait_until(lock, until, [this] { return rendered_ >= clock_; });
      }
    }
    SDL_CloseAudioDevice(device_);
  }
  if (started_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudioDevice::Push(MixCommand command) {
  pending_.push_back(std::move(command));
}

void SdlAudioDevice::StartVoice(const VoiceStart& start) {
  MixCommand c;
  c.kind = MixCommand::Kind::Start;
  c.start = start;
  c.start.source = nullptr;  // the audio thread must never look at a source
  Push(std::move(c));
}

namespace {

MixCommand Change(MixCommand::Kind kind, VoiceId voice, bool flag, float volume = 1) {
  MixCommand c;
  c.kind = kind;
  c.voice = voice;
  c.flag = flag;
  c.volume = volume;
  return c;
}

}  // namespace

void SdlAudioDevice::StopVoice(VoiceId voice) {
  Push(Change(MixCommand::Kind::Stop, voice, false));
}

void SdlAudioDevice::PauseVoice(VoiceId voice, bool paused) {
  Push(Change(MixCommand::Kind::Pause, voice, paused));
}

void SdlAudioDevice::SetVoiceVolume(VoiceId voice, float volume, bool mute) {
  Push(Change(MixCommand::Kind::Volume, voice, mute, volume));
}

void SdlAudioDevice::SetVoiceLoop(VoiceId voice, bool loop) {
  Push(Change(MixCommand::Kind::Loop, voice, loop));
}

void SdlAudioDevice::Advance(Micros now) {
  const std::int64_t frame = std::max<Micros>(now, 0) * kRate / 1000000;
  {
    std::lock_guard lock(mutex_);
    for (MixCommand& c : pending_) {
      c.at = frame;
      handed_.push_back(std::move(c));
    }
    clock_ = std::max(clock_, frame);
  }
  pending_.clear();
  wake_.notify_all();
}

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
  const auto frames = static_cast<std::size_t>(bytes) / (2 * sizeof(float));
  static_cast<SdlAudioDevice*>(self)->Fill(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioDevice::Fill(float* out, std::size_t frames) {
  std::int64_t start = 0;
  {
    std::unique_lock lock(mutex_);
    start = rendered_;
    const std::int64_t end = start + static_cast<std::int64_t>(frames);
    if (followClock_) {
      // Sound only as far as the game has played.
      wake_.wait(lock, [&] { return closing_ || clock_ >= end; });
    }
    due_.clear();
    while (!handed_.empty() && (!followClock_ || handed_.front().at < end)) {
      due_.push_back(std::move(handed_.front()));
      handed_.pop_front();
    }
    rendered_ = end;
  }
  wake_.notify_all();
  std::size_t done = 0;
  for (const MixCommand& c : due_) {
    if (followClock_) {
      const auto upTo = static_cast<std::size_t>(std::clamp<std::int64_t>(
          c.at - start, static_cast<std::int64_t>(done), static_cast<std::int64_t>(frames)));
      if (upTo > done) {
        mixer_.Render(out + 2 * done, upTo - done);
        done = upTo;
      }
    }
    mixer_.Apply(c);
  }
  if (done < frames) {
    mixer_.Render(out + 2 * done, frames - done);
  }
  due_.clear();
}

}  // namespace engine
