#include "engine/backend/sdl_gl/Mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/AudioClip.h"

namespace engine {
namespace {

constexpr double kGlideSeconds = 0.005;
constexpr double kLimiterRecovery = 0.08;  // seconds for the limiter to let go by e

}  // namespace

Mixer::Mixer(int rate)
    : rate_(rate > 0 ? rate : 48000),
      glide_(static_cast<float>(1.0 / (kGlideSeconds * rate_))),
      release_(static_cast<float>(std::exp(-1.0 / (kLimiterRecovery * rate_)))) {
  voices_.reserve(kMaxVoices);
}

Mixer::Voice* Mixer::Find(VoiceId voice) {
  for (Voice& v : voices_) {
    if (v.id == voice) {
      return &v;
    }
  }
  return nullptr;
}

bool Mixer::Has(VoiceId voice) const {
  return std::ranges::any_of(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void Mixer::Apply(const MixCommand& c) {
  if (c.kind == MixCommand::Kind::Start) {
    const VoiceStart& s = c.start;
    const AudioClip* clip = s.clip.get();
    // A clip known by its length only is heard as nothing: nothing to keep.
    if (!clip || clip->samples.empty() || clip->sampleRate <= 0 || Find(s.voice) ||
        voices_.size() >= kMaxVoices) {
      return;
    }
    Voice v;
    v.id = s.voice;
    v.clip = s.clip;
    v.step = static_cast<double>(clip->sampleRate) / rate_;
    const double offset = std::isfinite(s.offset) ? std::max(0.0, s.offset) : 0.0;
    v.pos = offset * clip->sampleRate;
    if (v.pos >= static_cast<double>(clip->samples.size())) {
      if (!s.loop) {
        return;
      }
      v.pos = std::fmod(v.pos, static_cast<double>(clip->samples.size()));
    }
    v.loop = s.loop;
    v.volume = std::isnan(s.volume) ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f);
    v.mute = s.mute;
    // A clip begins at its own silence; joined midway, it fades in.
    v.gain = offset > 0 ? 0.0f : v.Target();
    voices_.push_back(std::move(v));
    return;
  }
  Voice* v = Find(c.voice);
  if (!v) {
    return;
  }
  switch (c.kind) {
    case MixCommand::Kind::Stop:
      v->stopping = true;
      break;
    case MixCommand::Kind::Pause:
      v->paused = c.flag;
      break;
    case MixCommand::Kind::Volume:
      v->volume = std::isnan(c.volume) ? 0.0f : std::clamp(c.volume, 0.0f, 1.0f);
      v->mute = c.flag;
      break;
    case MixCommand::Kind::Loop:
      v->loop = c.flag;
      break;
    case MixCommand::Kind::Start:
      break;
  }
}

bool Mixer::Mix(Voice& v, float* mono, std::size_t frames) {
  const std::vector<float>& samples = v.clip->samples;
  const double size = static_cast<double>(samples.size());
  const std::size_t last = samples.size() - 1;
  const float target = v.Target();
  for (std::size_t i = 0; i < frames; ++i) {
    if (v.gain < target) {
      v.gain = std::min(target, v.gain + glide_);
    } else if (v.gain > target) {
      v.gain = std::max(target, v.gain - glide_);
    }
    if (v.gain == 0 && (v.stopping || v.paused)) {
      // Faded out: a stopped voice is done, a paused one holds its place.
      return !v.stopping;
    }
    const auto at = static_cast<std::size_t>(v.pos);
    float s = samples[at];
    const double frac = v.pos - static_cast<double>(at);
    if (frac > 0) {
      // Between two samples; a loop's last sample leads to its first.
      const float next = at < last ? samples[at + 1] : (v.loop ? samples[0] : 0.0f);
      s += (next - s) * static_cast<float>(frac);
    }
    mono[i] += s * v.gain;
    v.pos += v.step;
    if (v.pos >= size) {
      if (!v.loop) {
        return false;
      }
      v.pos -= size;
    }
  }
  return true;
}

void Mixer::Render(float* out, std::size_t frames) {
  mono_.assign(frames, 0.0f);
  std::erase_if(voices_, [&](Voice& v) { return !Mix(v, mono_.data(), frames); });
  for (std::size_t i = 0; i < frames; ++i) {
    // The limiter follows peaks at once and lets go slowly, so a peak never
    // passes the ceiling and the level does not pump.
    const float x = mono_[i];
    const float need = std::abs(x) > kCeiling ? kCeiling / std::abs(x) : 1.0f;
    limit_ = std::min(need, 1.0f - (1.0f - limit_) * release_);
    const float y = x * limit_;
    out[2 * i] = y;
    out[2 * i + 1] = y;
  }
}

}  // namespace engine
