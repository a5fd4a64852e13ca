#include "engine/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/AudioDevice.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace engine {
namespace {

VoiceId NextVoiceId() {
  static VoiceId next = 0;
  return ++next;
}

}  // namespace

AudioDevice* AudioSource::Device() const {
  return engine().audioDevice();
}

Micros AudioSource::Now() const {
  return engine().scheduler().now();
}

Micros AudioSource::Elapsed(const Voice& v) const {
  return (paused_ ? pausedAt_ : Now()) - v.startedAt;
}

bool AudioSource::Ended(const Voice& v) const {
  return !v.loop && Elapsed(v) >= v.length;
}

void AudioSource::Prune() {
  if (main_ && Ended(*main_)) {
    main_.reset();
  }
  std::erase_if(oneShots_, [this](const Voice& v) { return Ended(v); });
}

bool AudioSource::Startable() const {
  if (isActiveAndEnabled() && !gameObject().destroyPending()) {
    return true;
  }
  Log::Warning("Can not play a disabled audio source");
  return false;
}

AudioSource::Voice AudioSource::Begin(std::shared_ptr<AudioClip> c, bool looping, float scale,
                                      bool oneShot) {
  // While paused, a new voice waits at its beginning with the others.
  // A clip of no sensible length is over at once; an endless one never ends.
  const double seconds = c->length;
  const Micros length = std::isnan(seconds) || seconds <= 0 ? 0
                        : seconds > 1e12                    ? std::numeric_limits<Micros>::max() / 2
                                                            : ToMicros(seconds);
  Voice v{NextVoiceId(), std::move(c), looping, scale, paused_ ? pausedAt_ : Now(), length};
  if (AudioDevice* d = Device()) {
    d->StartVoice({v.id, this, v.clip, v.loop, oneShot, 0.0, volume_ * scale, mute_});
    if (paused_) {
      d->PauseVoice(v.id, true);
    }
  }
  return v;
}

void AudioSource::End(const Voice& v) const {
  if (AudioDevice* d = Device()) {
    d->StopVoice(v.id);
  }
}

void AudioSource::EndMain() {
  if (main_) {
    End(*main_);
    main_.reset();
  }
}

void AudioSource::clip(std::shared_ptr<AudioClip> newClip) {
  if (newClip == clip_) {
    return;
  }
  EndMain();
  clip_ = std::move(newClip);
}

void AudioSource::loop(bool on) {
  Prune();
  if (main_ && main_->loop && !on && main_->length > 0) {
    // Count the present pass as the first, so the clip ends where this pass does.
    const Micros base = paused_ ? pausedAt_ : Now();
    main_->startedAt = base - Elapsed(*main_) % main_->length;
  }
  loop_ = on;
  if (main_) {
    main_->loop = on;
    if (AudioDevice* d = Device()) {
      d->SetVoiceLoop(main_->id, on);
    }
  }
}

void AudioSource::volume(float level) {
  volume_ = std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, 1.0f);
  mute(mute_);
}

void AudioSource::mute(bool on) {
  mute_ = on;
  Prune();
  AudioDevice* d = Device();
  if (!d) {
    return;
  }
  if (main_) {
    d->SetVoiceVolume(main_->id, volume_ * main_->scale, mute_);
  }
  for (const Voice& v : oneShots_) {
    d->SetVoiceVolume(v.id, volume_ * v.scale, mute_);
  }
}

void AudioSource::Play() {
  if (!Startable() || !clip_) {
    return;
  }
  UnPause();
  EndMain();
  main_ = Begin(clip_, loop_, 1.0f, false);
}

void AudioSource::Stop() {
  EndMain();
  for (const Voice& v : oneShots_) {
    End(v);
  }
  oneShots_.clear();
  paused_ = false;
}

void AudioSource::Pause() {
  if (paused_) {
    return;
  }
  Prune();
  pausedAt_ = Now();
  paused_ = true;
  if (AudioDevice* d = Device()) {
    if (main_) {
      d->PauseVoice(main_->id, true);
    }
    for (const Voice& v : oneShots_) {
      d->PauseVoice(v.id, true);
    }
  }
}

void AudioSource::UnPause() {
  if (!paused_) {
    return;
  }
  const Micros held = Now() - pausedAt_;
  paused_ = false;
  AudioDevice* d = Device();
  auto resume = [&](Voice& v) {
    v.startedAt += held;
    if (d) {
      d->PauseVoice(v.id, false);
    }
  };
  if (main_) {
    resume(*main_);
  }
  for (Voice& v : oneShots_) {
    resume(v);
  }
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!Startable() || !oneShot) {
    return;
  }
  Prune();
  const float scale = std::isnan(volumeScale) ? 0.0f : std::clamp(volumeScale, 0.0f, 1.0f);
  oneShots_.push_back(Begin(std::move(oneShot), false, scale, true));
}

bool AudioSource::isPlaying() const {
  return main_ && !paused_ && !Ended(*main_);
}

double AudioSource::time() const {
  if (!main_ || Ended(*main_)) {
    return 0;
  }
  const Micros elapsed = Elapsed(*main_);
  const Micros at = main_->loop ? (main_->length > 0 ? elapsed % main_->length : 0) : elapsed;
  return static_cast<double>(at) / 1e6;
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip_) {
    Play();
  }
}

void AudioSource::OnDisable() {
  Stop();
}

}  // namespace engine
