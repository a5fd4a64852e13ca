#include "engine/assets/SoundEffects.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace assets {
namespace {

// A struck metal bar: inharmonic partials that die faster the higher they are.
Tone Bell(double start, double freq, float amp, double length) {
  Tone t;
  t.start = start;
  t.freq = freq;
  t.amp = amp;
  t.attack = 0.002;
  t.decay = length / 3;
  t.length = length;
  t.partials = {{1, 1, 1}, {2.76, 0.35, 0.45}, {5.40, 0.18, 0.25}, {8.93, 0.07, 0.15}};
  return t;
}

// A brass note: a full row of harmonics, held, with a breath of vibrato.
Tone Horn(double start, double freq, float amp, double length, int harmonics = 6) {
  Tone t;
  t.start = start;
  t.freq = freq;
  t.amp = amp;
  t.attack = 0.04;
  t.decay = 0;
  t.length = length;
  t.release = std::min(0.15, length / 3);
  t.vibratoRate = 5.2;
  t.vibratoDepth = 0.004;
  t.partials.clear();
  const float levels[] = {1, 0.62f, 0.45f, 0.3f, 0.2f, 0.12f, 0.07f};
  for (int h = 1; h <= harmonics && h <= 7; ++h) {
    t.partials.push_back({static_cast<double>(h), levels[h - 1], 1});
  }
  return t;
}

// Wood on wood: a low body with two overtones, and the click of the contact.
void Knock(Samples& out, double start, double freq, float amp, std::uint32_t seed) {
  Tone body;
  body.start = start;
  body.freq = freq;
  body.glideTo = freq * 0.93;
  body.amp = amp;
  body.attack = 0.001;
  body.decay = 0.032;
  body.length = 0.22;
  body.partials = {{1, 1, 1}, {2.43, 0.45, 0.6}, {4.1, 0.2, 0.4}};
  AddTone(out, body);
  AddNoise(out, {.start = start,
                 .amp = amp * 0.7f,
                 .attack = 0.0005,
                 .decay = 0.006,
                 .length = 0.04,
                 .lowpassHz = 3500,
                 .highpassHz = 500,
                 .seed = seed});
}

// A kettle drum: a low, slightly falling note over a soft noise.
void Timpani(Samples& out, double start, double freq, float amp) {
  Tone t;
  t.start = start;
  t.freq = freq * 1.05;
  t.glideTo = freq;
  t.amp = amp;
  t.attack = 0.003;
  t.decay = 0.35;
  t.length = 1.0;
  t.partials = {{1, 1, 1}, {1.5, 0.4, 0.6}, {1.99, 0.25, 0.5}};
  AddTone(out, t);
  AddNoise(out, {.start = start,
                 .amp = amp * 0.4f,
                 .decay = 0.04,
                 .length = 0.2,
                 .lowpassHz = 900,
                 .highpassHz = 60,
                 .seed = 31});
}

Samples Finish(Samples s, float peak, float wet = 0.12f) {
  Reverb(s, wet, 0.4f, false);
  // The room still rings where the clip is cut: fade it, or the cut clicks.
  const std::size_t fade = std::min(s.size(), SecondsToSamples(0.015));
  for (std::size_t i = 0; i < fade; ++i) {
    s[s.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
  }
  Normalise(s, peak);
  return s;
}

}  // namespace

Samples PieceMoveSound() {
  Samples s;
  Knock(s, 0.0, 210, 1.0f, 3);
  s.resize(SecondsToSamples(0.3));
  return Finish(std::move(s), 0.55f, 0.08f);
}

Samples PieceKillSound() {
  Samples s;
  Knock(s, 0.0, 165, 1.0f, 5);
  Knock(s, 0.10, 245, 0.55f, 6);  // the taken piece tips over...
  Knock(s, 0.19, 275, 0.3f, 7);   // ...and settles
  Tone thud;
  thud.freq = 75;
  thud.glideTo = 60;
  thud.amp = 0.8f;
  thud.attack = 0.002;
  thud.decay = 0.07;
  thud.length = 0.3;
  AddTone(s, thud);
  s.resize(SecondsToSamples(0.6));
  return Finish(std::move(s), 0.7f, 0.1f);
}

Samples CheckSound() {
  Samples s;
  for (double at : {0.0, 0.17}) {
    AddTone(s, Bell(at, 987.8, 0.6f, 0.6));
    AddTone(s, Bell(at, 1318.5, 0.3f, 0.5));
  }
  s.resize(SecondsToSamples(0.8));
  return Finish(std::move(s), 0.6f);
}

Samples CheckMateSound() {
  Samples s;
  Timpani(s, 0.0, 55, 0.9f);
  AddTone(s, Bell(0.0, 110, 0.5f, 1.6));
  const int notes[] = {81, 76, 72, 69};  // A5 E5 C5 A4: A minor, falling
  for (int i = 0; i < 4; ++i) {
    AddTone(s, Bell(0.15 + 0.18 * i, NoteHz(notes[i]), 0.45f, 1.2 - 0.1 * i));
  }
  s.resize(SecondsToSamples(1.6));
  return Finish(std::move(s), 0.8f, 0.2f);
}

Samples PromotionSound() {
  Samples s;
  const int notes[] = {72, 76, 79, 84, 88};  // C major, rising to E6
  for (int i = 0; i < 5; ++i) {
    AddTone(s, Bell(0.07 * i, NoteHz(notes[i]), 0.4f, 0.9 - 0.07 * i));
  }
  AddNoise(s, {.start = 0.3,
               .amp = 0.06f,
               .attack = 0.05,
               .decay = 0.25,
               .length = 0.65,
               .lowpassHz = 12000,
               .highpassHz = 5000,
               .seed = 11});
  s.resize(SecondsToSamples(1.0));
  return Finish(std::move(s), 0.65f, 0.2f);
}

Samples WinnerSound() {
  Samples s;
  const int call[] = {67, 72, 76};  // G4 C5 E5, then the long G5
  for (int i = 0; i < 3; ++i) {
    AddTone(s, Horn(0.18 * i, NoteHz(call[i]), 0.35f, 0.16));
  }
  AddTone(s, Horn(0.54, NoteHz(79), 0.4f, 1.7));
  for (int note : {60, 64, 67}) {  // the band's C major chord under it
    AddTone(s, Horn(0.54, NoteHz(note), 0.2f, 1.8, 4));
  }
  Timpani(s, 0.54, 65.4, 0.7f);
  s.resize(SecondsToSamples(2.5));
  return Finish(std::move(s), 0.8f, 0.2f);
}

Samples LoserSound() {
  Samples s;
  const int notes[] = {64, 63, 62};  // falling by half steps...
  for (int i = 0; i < 3; ++i) {
    AddTone(s, Horn(0.38 * i, NoteHz(notes[i]), 0.4f, 0.36, 3));
  }
  Tone last = Horn(1.14, NoteHz(61), 0.4f, 1.0, 3);  // ...to a drooping, wavering end
  last.glideTo = NoteHz(60);
  last.vibratoRate = 4.5;
  last.vibratoDepth = 0.012;
  AddTone(s, last);
  s.resize(SecondsToSamples(2.2));
  Soften(s, 2500, false);
  return Finish(std::move(s), 0.6f, 0.15f);
}

Samples BattleSound() {
  Samples s;
  // A snare roll that swells for most of a second...
  for (int i = 0; i < 14; ++i) {
    AddNoise(s, {.start = 0.06 * i,
                 .amp = 0.12f + 0.03f * i,
                 .attack = 0.001,
                 .decay = 0.03,
                 .length = 0.08,
                 .lowpassHz = 6000,
                 .highpassHz = 400,
                 .seed = 100u + static_cast<std::uint32_t>(i)});
  }
  Timpani(s, 0.0, 73.4, 0.5f);
  Timpani(s, 0.42, 73.4, 0.6f);
  // ...into the horns' call to arms in D.
  Timpani(s, 0.85, 73.4, 0.9f);
  AddTone(s, Horn(0.85, NoteHz(62), 0.3f, 0.2));
  AddTone(s, Horn(1.05, NoteHz(69), 0.3f, 0.2));
  AddTone(s, Horn(1.25, NoteHz(74), 0.35f, 0.9));
  for (int note : {50, 57, 62}) {
    AddTone(s, Horn(1.25, NoteHz(note), 0.18f, 0.9, 4));
  }
  s.resize(SecondsToSamples(2.3));
  return Finish(std::move(s), 0.8f, 0.2f);
}

Samples ClockTickSound() {
  Samples s;
  // The escapement's bright click over a small wooden body.
  Knock(s, 0.0, 1250, 0.6f, 51);
  Tone click;
  click.freq = 3100;
  click.amp = 0.5f;
  click.attack = 0.0005;
  click.decay = 0.008;
  click.length = 0.05;
  AddTone(s, click);
  s.resize(SecondsToSamples(0.12));
  // Just over the loudest button click: a match sound, but a quiet one.
  return Finish(std::move(s), 0.52f, 0.05f);
}

Samples MenuClickSound() {
  Samples s;
  Tone t;
  t.freq = 1700;
  t.amp = 0.5f;
  t.attack = 0.0008;
  t.decay = 0.012;
  t.length = 0.06;
  t.release = 0.01;
  AddTone(s, t);
  AddNoise(s, {.amp = 0.4f,
               .attack = 0.0003,
               .decay = 0.003,
               .length = 0.02,
               .lowpassHz = 9000,
               .highpassHz = 2000,
               .seed = 21});
  return Finish(std::move(s), 0.35f, 0.05f);
}

Samples BackSound() {
  Samples s;
  for (auto [at, hz] : {std::pair{0.0, 880.0}, std::pair{0.075, 587.3}}) {
    Tone t;
    t.start = at;
    t.freq = hz;
    t.amp = 0.5f;
    t.attack = 0.003;
    t.decay = 0.05;
    t.length = 0.1;
    t.partials = {{1, 1, 1}, {3, 0.15f, 0.5}};
    AddTone(s, t);
  }
  return Finish(std::move(s), 0.35f, 0.08f);
}

Samples PlaySound() {
  Samples s;
  AddTone(s, Bell(0.0, NoteHz(79), 0.5f, 0.3));
  AddTone(s, Bell(0.09, NoteHz(86), 0.5f, 0.4));
  s.resize(SecondsToSamples(0.5));
  return Finish(std::move(s), 0.5f, 0.12f);
}

Samples ScrollSound() {
  Samples s;
  Tone t;
  t.freq = 1200;
  t.glideTo = 1550;
  t.amp = 0.5f;
  t.attack = 0.001;
  t.decay = 0.015;
  t.length = 0.06;
  t.release = 0.01;
  AddTone(s, t);
  AddNoise(s, {.amp = 0.25f,
               .attack = 0.002,
               .decay = 0.008,
               .length = 0.04,
               .lowpassHz = 8000,
               .highpassHz = 2500,
               .seed = 41});
  return Finish(std::move(s), 0.25f, 0.05f);
}

Samples SelectSound() {
  Samples s;
  AddTone(s, Bell(0.0, NoteHz(81), 0.5f, 0.4));
  s.resize(SecondsToSamples(0.45));
  return Finish(std::move(s), 0.4f, 0.12f);
}

}  // namespace assets
