#pragma once

#include <cstdint>
#include <vector>

namespace assets {

// Every sound we make is mono at this rate, the rate the audio device runs at,
// so nothing is resampled on the way out.
inline constexpr int kSoundRate = 48000;

using Samples = std::vector<float>;

inline std::size_t SecondsToSamples(double seconds) {
  return seconds <= 0 ? 0 : static_cast<std::size_t>(seconds * kSoundRate + 0.5);
}

// A sine-sum note: each partial at a multiple of `freq` with its own level and
// decay, under one attack, so that bells, plucks and horns share one routine.
struct Tone {
  double start = 0;    // seconds
  double freq = 440;   // Hz at the start
  double glideTo = 0;  // Hz at the end; 0 keeps the pitch
  float amp = 0.5f;
  double attack = 0.005;  // seconds of rise
  double decay = 0.3;     // seconds for the level to fall by e (0: held)
  double length = 0.5;    // seconds until the end of the release
  double release = 0.02;  // seconds of fade at the end, so every note ends at zero
  double vibratoRate = 0, vibratoDepth = 0;  // Hz, fraction of the pitch
  struct Partial {
    double ratio = 1;
    float amp = 1;
    double decayScale = 1;  // higher partials die sooner with less than 1
  };
  std::vector<Partial> partials = std::vector<Partial>(1);  // the fundamental alone
};

// Adds the tone into `out`, growing it when the tone runs past its end.
void AddTone(Samples& out, const Tone& tone);

// A band of noise: white noise through a one-pole low-pass and high-pass,
// under an exponential decay. Drums, breath, the scrape of a piece.
struct NoiseBurst {
  double start = 0;
  float amp = 0.3f;
  double attack = 0.001;
  double decay = 0.05;
  double length = 0.2;
  double lowpassHz = 4000;
  double highpassHz = 100;
  std::uint32_t seed = 1;
};
void AddNoise(Samples& out, const NoiseBurst& burst);

// A plucked string (Karplus-Strong): lutes and basses.
struct Pluck {
  double start = 0;
  double freq = 220;
  float amp = 0.4f;
  double length = 1.5;
  float brightness = 0.5f;  // 0 dull to 1 bright: the colour of the pick's noise
  float sustain = 0.996f;   // feedback per period; nearer 1 rings longer
  std::uint32_t seed = 7;
};
void AddPluck(Samples& out, const Pluck& pluck);

// A small room reverb (Schroeder: parallel combs, then all-passes), mixed in
// at `wet`. Circular: the room is run round the buffer twice, so a loop comes
// out with its own tail ringing over its start and the seam is seamless.
void Reverb(Samples& out, float wet, float roomSize, bool circular);

// A gentle one-pole low-pass, to soften synthetic highs; circular as above.
void Soften(Samples& out, double cutoffHz, bool circular);

// Folds everything past `length` back onto the start, so notes that ring over
// the end of a loop sound again over its beginning; then cuts to `length`.
void FoldLoop(Samples& out, std::size_t length);

// Scales so that the largest magnitude is `peak`; silence stays silent.
void Normalise(Samples& out, float peak);

// Largest magnitude, and the root mean square over the whole buffer.
float Peak(const Samples& s);
float Rms(const Samples& s);

// The note number of the equal-tempered scale (69 = A4 = 440 Hz) in Hz.
double NoteHz(int midi);

}  // namespace assets
