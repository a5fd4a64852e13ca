/*
 * Queues voice changes on the main thread and mixes them into sound on SDL's audio thread. The
 * voice methods fill pending_ without a lock, Advance stamps the batch and moves it under mutex_
 * to handed_, and Fill takes what is due and applies it between stretches of rendering. clock_ and
 * rendered_ count sample frames; when sound follows the stepped clock, Fill waits for the first to
 * advance and the destructor for the second. Opening may run on a third thread, which settles
 * state_.
 */
#include "engine/backend/sdl_gl/SdlAudioDevice.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "engine/backend/sdl_gl/AlsaQuiet.h"

namespace engine {

// A card that stops asking for sound must not hold the game's exit for long.
constexpr auto kLongestDrain = std::chrono::seconds(2);

SdlAudioDevice::SdlAudioDevice(bool followClock) : followClock_(followClock) {}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(bool followClock, std::string& error) {
  std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice(followClock));
  error = d->OpenOutput();
  if (!error.empty()) {
    return nullptr;
  }
  return d;
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::OpenInBackground(
    bool followClock, std::function<void(const std::string&)> failed) {
  std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice(followClock));
  d->failed_ = std::move(failed);
  const auto open = [](void* self) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    if (std::string error = device->OpenOutput(); !error.empty() && device->failed_) {
      device->failed_(error);
    }
    return 0;
  };
  d->opener_ = SDL_CreateThread(open, "sound card", d.get());
  if (!d->opener_) {
    open(d.get());  // no thread to spare: open it here
  }
  return d;
}

std::string SdlAudioDevice::OpenOutput() {
  QuietAlsa();
  std::string error;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound device (") + SDL_GetError() + ")";
  } else {
    // Set even if no device opens below, so that the destructor still pairs this start with a
    // quit.
    started_ = true;
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // about 21 ms a buffer
    want.callback = Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the card takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      error = std::string("no sound device (") + SDL_GetError() + ")";
    } else {
      std::lock_guard lock(mutex_);
      bufferFrames_ = std::max<std::int64_t>(have.samples, 1);
      if (const char* name = SDL_GetCurrentAudioDriver()) {
        driver_ = name;
      }
    }
  }
  {
    // Settling the state and dropping the commands under one lock leaves no gap: Advance looks at
    // the state again under it before handing over more.
    std::lock_guard lock(mutex_);
    state_ = error.empty() ? kOpen : kFailed;
    if (!error.empty()) {
      handed_.clear();  // nobody will play them
    }
  }
  wake_.notify_all();
  if (error.empty()) {
    // SDL opens a device paused; the callback starts only here, once bufferFrames_ and the state
    // are set.
    SDL_PauseAudioDevice(device_, 0);
  }
  return error;
}

std::string SdlAudioDevice::driver() const {
  std::lock_guard lock(mutex_);
  return driver_;
}

bool SdlAudioDevice::WaitUntilOpen() {
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return state_ != kOpening; });
  return state_ == kOpen;
}

SdlAudioDevice::~SdlAudioDevice() {
  // The opener writes device_ and started_ without a lock, so it must end before they are read.
  if (opener_) {
    SDL_WaitThread(opener_, nullptr);
  }
  if (device_ != 0) {
    {
      std::unique_lock lock(mutex_);
      // One deadline serves both waits. With buffers of 1024 frames and the clock at 2400, the
      // first wait ends at 2048 rendered, as the 352 left are less than a buffer; closing then
      // lets the third buffer through, to 3072.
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
    // Closing waits for a running callback, which takes mutex_ in Fill, so the lock is let go
    // first.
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
  // A time of 16667 microseconds is frame 800, rounded down; a negative time counts as 0.
  const std::int64_t frame = std::max<Micros>(now, 0) * kRate / 1000000;
  if (state_ == kFailed) {
    pending_.clear();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    if (state_ == kFailed) {
      pending_.clear();  // failed since the look above
      return;
    }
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
    // A command stamped exactly `end` belongs to the next buffer. On the card's clock the stamps
    // are ignored and the whole queue is taken.
    while (!handed_.empty() && (!followClock_ || handed_.front().at < end)) {
      due_.push_back(std::move(handed_.front()));
      handed_.pop_front();
    }
    rendered_ = end;
  }
  // The mixing below runs without the lock, so Advance is not held up by it.
  wake_.notify_all();
  std::size_t done = 0;
  for (const MixCommand& c : due_) {
    if (followClock_) {
      // In a buffer starting at frame 1024, a command at 1600 has 576 frames rendered before it is
      // applied. One stamped before the buffer is applied with nothing rendered first, and
      // commands sharing a stamp have nothing rendered between them.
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
