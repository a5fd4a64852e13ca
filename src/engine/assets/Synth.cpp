#include "engine/assets/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace assets {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;

// One period of a sine and one guard point, read with linear interpolation:
// far cheaper than std::sin per sample and well below hearing in error.
const std::array<float, kTableSize + 1>& SineTable() {
  static const auto table = [] {
    std::array<float, kTableSize + 1> t{};
    for (int i = 0; i <= kTableSize; ++i) {
      t[i] = static_cast<float>(std::sin(kTwoPi * i / kTableSize));
    }
    return t;
  }();
  return table;
}

// `phase` in cycles, any value.
inline float Sine(double phase) {
  const auto& t = SineTable();
  const double cycles = phase - std::floor(phase);
  const double at = cycles * kTableSize;
  const int i = static_cast<int>(at);
  const float f = static_cast<float>(at - i);
  return t[i] + (t[i + 1] - t[i]) * f;
}

// The same from a 32-bit phase that wraps once a cycle: the oscillators' form.
inline float SineFixed(std::uint32_t phase) {
  const auto& t = SineTable();
  const std::uint32_t i = phase >> (32 - kTableBits);
  const float f = static_cast<float>(phase & ((1u << (32 - kTableBits)) - 1)) *
                  (1.0f / static_cast<float>(1u << (32 - kTableBits)));
  return t[i] + (t[i + 1] - t[i]) * f;
}

constexpr double kPhaseUnit = 4294967296.0;  // one cycle of a 32-bit phase

void Fit(Samples& out, std::size_t end) {
  if (out.size() < end) {
    out.resize(end, 0.0f);
  }
}

class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed * 747796405u + 2891336453u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) / 2147483648.0f - 1.0f;
  }

 private:
  std::uint32_t state_;
};

// The coefficient of a one-pole filter with its corner at `hz`.
float OnePole(double hz) {
  return static_cast<float>(1.0 - std::exp(-kTwoPi * hz / kSoundRate));
}

// The rise, fall and final fade that every note shares, sample by sample:
// the fall is a running product, as an exp per sample would cost more than
// the sound itself.
class Envelope {
 public:
  Envelope(double attack, double decay, double length, double release)
      : attack_(SecondsToSamples(attack)),
        length_(SecondsToSamples(length)),
        release_(SecondsToSamples(release)),
        fall_(decay > 0 ? std::exp(-1.0 / (decay * kSoundRate)) : 1.0) {}
  float Next() {
    const std::size_t i = at_++;
    if (i >= length_) {
      return 0;
    }
    double level = 1;
    if (i < attack_) {
      level = 0.5 - 0.5 * Sine(0.5 * static_cast<double>(i) / static_cast<double>(attack_) + 0.25);
    } else {
      level = held_;
      if (fall_ != 1.0) {
        held_ *= fall_;
      }
    }
    const std::size_t toEnd = length_ - i;
    if (toEnd < release_) {
      level *= static_cast<double>(toEnd) / static_cast<double>(release_);
    }
    return static_cast<float>(level);
  }

 private:
  std::size_t attack_, length_, release_;
  double fall_, held_ = 1;
  std::size_t at_ = 0;
};

}  // namespace

void AddTone(Samples& out, const Tone& tone) {
  const std::size_t first = SecondsToSamples(tone.start);
  const std::size_t n = SecondsToSamples(tone.length);
  Fit(out, first + n);
  for (const Tone::Partial& p : tone.partials) {
    Envelope env(tone.attack, tone.decay * p.decayScale, tone.length, tone.release);
    const double f0 = tone.freq * p.ratio;
    const double f1 = (tone.glideTo > 0 ? tone.glideTo : tone.freq) * p.ratio;
    if (f0 >= kSoundRate / 2.0) {
      continue;  // above what the rate can carry: it would fold back as a whine
    }
    const float level = tone.amp * p.amp;
    float* o = out.data() + first;
    std::uint32_t phase = 0;
    if (f0 == f1 && tone.vibratoDepth <= 0) {
      const auto step = static_cast<std::uint32_t>(f0 / kSoundRate * kPhaseUnit);
      for (std::size_t i = 0; i < n; ++i) {
        o[i] += level * env.Next() * SineFixed(phase);
        phase += step;
      }
      continue;
    }
    const double slope = n > 1 ? (f1 - f0) / static_cast<double>(n - 1) : 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kSoundRate;
      double f = f0 + slope * static_cast<double>(i);
      if (tone.vibratoDepth > 0) {
        // The vibrato comes in after the attack, as a player's does.
        const double depth = tone.vibratoDepth * std::min(1.0, t / (tone.attack + 0.15));
        f *= 1 + depth * Sine(tone.vibratoRate * t);
      }
      o[i] += level * env.Next() * SineFixed(phase);
      phase += static_cast<std::uint32_t>(f / kSoundRate * kPhaseUnit);
    }
  }
}

void AddNoise(Samples& out, const NoiseBurst& b) {
  const std::size_t first = SecondsToSamples(b.start);
  const std::size_t n = SecondsToSamples(b.length);
  Fit(out, first + n);
  Envelope env(b.attack, b.decay, b.length, std::min(0.01, b.length / 4));
  const float lp = OnePole(b.lowpassHz), hp = OnePole(b.highpassHz);
  Noise noise(b.seed);
  float low = 0, slow = 0;
  for (std::size_t i = 0; i < n; ++i) {
    low += lp * (noise.Next() - low);
    slow += hp * (low - slow);
    out[first + i] += b.amp * env.Next() * (low - slow);
  }
}

void AddPluck(Samples& out, const Pluck& p) {
  const std::size_t first = SecondsToSamples(p.start);
  const std::size_t n = SecondsToSamples(p.length);
  Fit(out, first + n);
  // The two-tap average below adds half a sample to the loop.
  const double period = std::max(2.0, kSoundRate / p.freq - 0.5);
  const auto size = static_cast<std::size_t>(period) + 2;
  std::vector<float> line(size);
  Noise noise(p.seed);
  // The pick: noise, darker for a softer touch, with its average taken out so
  // the string does not start with a thump.
  const float pick = OnePole(500 + 9000 * p.brightness);
  float low = 0, mean = 0;
  for (float& v : line) {
    low += pick * (noise.Next() - low);
    v = low;
    mean += low;
  }
  mean /= static_cast<float>(size);
  float peak = 1e-6f;
  for (float& v : line) {
    v -= mean;
    peak = std::max(peak, std::abs(v));
  }
  for (float& v : line) {
    v /= peak;
  }
  // A delay of period samples read between two taps keeps high notes in tune.
  const auto whole = static_cast<std::size_t>(period);
  const float frac = static_cast<float>(period - whole);
  Envelope env(0.0, 0.0, p.length, std::min(0.05, p.length / 4));
  std::size_t write = 0;
  float last = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t r0 = (write + size - whole) % size;
    const std::size_t r1 = (r0 + size - 1) % size;
    const float delayed = line[r0] * (1 - frac) + line[r1] * frac;
    const float next = p.sustain * 0.5f * (delayed + last);
    last = delayed;
    const float sample = i < size ? line[write] : next;
    if (i >= size) {
      line[write] = next;
    }
    out[first + i] += p.amp * env.Next() * sample;
    write = (write + 1) % size;
  }
}

namespace {

class Comb {
 public:
  Comb(std::size_t length, float feedback, float damp)
      : buf_(length), feedback_(feedback), damp_(damp) {}
  float Run(float in) {
    const float out = buf_[at_];
    store_ = out * (1 - damp_) + store_ * damp_;
    buf_[at_] = in + store_ * feedback_;
    if (++at_ == buf_.size()) {
      at_ = 0;
    }
    return out;
  }

 private:
  std::vector<float> buf_;
  float feedback_, damp_, store_ = 0;
  std::size_t at_ = 0;
};

class AllPass {
 public:
  explicit AllPass(std::size_t length) : buf_(length) {}
  float Run(float in) {
    const float delayed = buf_[at_];
    const float out = delayed - in;
    buf_[at_] = in + delayed * 0.5f;
    if (++at_ == buf_.size()) {
      at_ = 0;
    }
    return out;
  }

 private:
  std::vector<float> buf_;
  std::size_t at_ = 0;
};

}  // namespace

void Reverb(Samples& out, float wet, float roomSize, bool circular) {
  if (out.empty()) {
    return;
  }
  // Delay lengths, mutually prime, as in the classic tunings scaled to 48 kHz.
  const std::size_t combLengths[] = {1687, 1601, 1867, 1813, 1931, 2053, 1459, 1361};
  const float feedback = 0.7f + 0.28f * std::clamp(roomSize, 0.0f, 1.0f);
  std::vector<Comb> combs;
  for (std::size_t len : combLengths) {
    combs.emplace_back(len, feedback, 0.3f);
  }
  std::vector<AllPass> passes{AllPass(617), AllPass(479), AllPass(373), AllPass(241)};
  auto run = [&](float in) {
    float sum = 0;
    for (Comb& c : combs) {
      sum += c.Run(in);
    }
    for (AllPass& a : passes) {
      sum = a.Run(sum);
    }
    return sum;
  };
  const float gain = 0.015f * 8 / static_cast<float>(combs.size());
  if (circular) {
    for (float s : out) {
      run(s * gain);
    }
  }
  Samples room(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) {
    room[i] = run(out[i] * gain);
  }
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = out[i] * (1 - wet * 0.5f) + room[i] * wet * 4;
  }
}

void Soften(Samples& out, double cutoffHz, bool circular) {
  if (out.empty()) {
    return;
  }
  const float a = OnePole(cutoffHz);
  float y = 0;
  if (circular) {
    for (float s : out) {
      y += a * (s - y);
    }
  }
  for (float& s : out) {
    y += a * (s - y);
    s = y;
  }
}

void FoldLoop(Samples& out, std::size_t length) {
  if (length == 0) {
    out.clear();
    return;
  }
  for (std::size_t i = length; i < out.size(); ++i) {
    out[i % length] += out[i];
  }
  out.resize(length, 0.0f);
}

void Normalise(Samples& out, float peak) {
  const float now = Peak(out);
  if (now <= 0) {
    return;
  }
  const float k = peak / now;
  for (float& s : out) {
    s *= k;
  }
}

float Peak(const Samples& s) {
  float peak = 0;
  for (float v : s) {
    peak = std::max(peak, std::abs(v));
  }
  return peak;
}

float Rms(const Samples& s) {
  if (s.empty()) {
    return 0;
  }
  double sum = 0;
  for (float v : s) {
    sum += static_cast<double>(v) * v;
  }
  return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

double NoteHz(int midi) {
  return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

}  // namespace assets
