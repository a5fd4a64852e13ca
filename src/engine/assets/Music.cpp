#include "engine/assets/Music.h"

#include <initializer_list>
#include <vector>

namespace assets {
namespace {

struct Note {
  int midi;  // -1 rests
  double beats;
};

// A bowed or blown melody note: a full tone with vibrato, a soft attack and a
// gentle fall.
Tone Voice(double start, double freq, float amp, double length, bool flute) {
  Tone t;
  t.start = start;
  t.freq = freq;
  t.amp = amp;
  t.attack = flute ? 0.06 : 0.045;
  t.decay = length * 2.5;
  t.length = length;
  t.release = std::min(0.12, length / 3);
  t.vibratoRate = flute ? 4.8 : 5.6;
  t.vibratoDepth = flute ? 0.003 : 0.005;
  if (flute) {
    t.partials = {{1, 1, 1}, {2, 0.22f, 0.8}, {3, 0.06f, 0.6}};
  } else {
    t.partials = {{1, 1, 1},      {2, 0.5f, 0.9},  {3, 0.33f, 0.8},
                  {4, 0.2f, 0.7}, {5, 0.12f, 0.6}, {6, 0.07f, 0.5}};
  }
  return t;
}

void Melody(Samples& out, std::initializer_list<Note> notes, double beat, float amp, bool flute,
            int octaveShift = 0) {
  double at = 0;
  for (const Note& n : notes) {
    if (n.midi >= 0) {
      // A little air between notes, as a player breathes or lifts the bow.
      const double length = n.beats * beat * 0.94 + 0.08;
      AddTone(out, Voice(at, NoteHz(n.midi + 12 * octaveShift), amp, length, flute));
      if (flute) {
        AddNoise(out, {.start = at,
                       .amp = amp * 0.05f,
                       .attack = 0.04,
                       .decay = 0.2,
                       .length = length,
                       .lowpassHz = 6000,
                       .highpassHz = 1500,
                       .seed = static_cast<std::uint32_t>(at * 100) + 3});
      }
    }
    at += n.beats * beat;
  }
}

struct Chord {
  int root;          // midi of the bass note
  int third, fifth;  // intervals above the root
};

}  // namespace

Samples TavernMusic() {
  constexpr double kBeat = 0.5;  // 120 a minute
  constexpr int kBars = 16;
  const std::size_t loop = SecondsToSamples(kBars * 3 * kBeat);
  Samples s;
  // Two bars to a chord: Dm C Dm Am | Dm C Bb A.
  const Chord chords[] = {{50, 3, 7}, {48, 4, 7}, {50, 3, 7}, {45, 3, 7},
                          {50, 3, 7}, {48, 4, 7}, {46, 4, 7}, {45, 4, 7}};
  std::uint32_t seed = 1;
  for (int bar = 0; bar < kBars; ++bar) {
    const Chord& c = chords[bar / 2];
    const double t0 = bar * 3 * kBeat;
    // The bass on the downbeat, its fifth on the third beat.
    AddPluck(s, {.start = t0,
                 .freq = NoteHz(c.root - 12),
                 .amp = 0.5f,
                 .length = 1.4,
                 .brightness = 0.25f,
                 .sustain = 0.997f,
                 .seed = seed++});
    AddPluck(s, {.start = t0 + 2 * kBeat,
                 .freq = NoteHz(c.root - 12 + 7),
                 .amp = 0.35f,
                 .length = 0.8,
                 .brightness = 0.25f,
                 .sustain = 0.996f,
                 .seed = seed++});
    // The lute picks the chord in eighths: root, fifth, octave, tenth, octave, fifth.
    const int pattern[] = {c.root,      c.root + c.fifth, c.root + 12, c.root + 12 + c.third,
                           c.root + 12, c.root + c.fifth};
    for (int i = 0; i < 6; ++i) {
      AddPluck(s, {.start = t0 + i * kBeat / 2,
                   .freq = NoteHz(pattern[i] + 12),
                   .amp = i == 0 ? 0.32f : 0.24f,
                   .length = 1.1,
                   .brightness = 0.55f,
                   .sustain = 0.995f,
                   .seed = seed++});
    }
    // A frame drum: a deep stroke on one, a light tap on three.
    for (auto [beatAt, level] : {std::pair{0.0, 0.55f}, std::pair{2.0, 0.25f}}) {
      Tone drum;
      drum.start = t0 + beatAt * kBeat;
      drum.freq = 95;
      drum.glideTo = 70;
      drum.amp = level;
      drum.attack = 0.002;
      drum.decay = 0.09;
      drum.length = 0.4;
      drum.partials = {{1, 1, 1}, {1.6, 0.3f, 0.5}};
      AddTone(s, drum);
      AddNoise(s, {.start = drum.start,
                   .amp = level * 0.25f,
                   .decay = 0.02,
                   .length = 0.1,
                   .lowpassHz = 2500,
                   .highpassHz = 200,
                   .seed = seed++});
    }
  }
  // The fiddle's tune in D dorian.
  Melody(s, {{74, 1},   {69, 1}, {74, 1},   {77, 1.5}, {76, 0.5}, {74, 1}, {76, 1},
             {72, 1},   {67, 1}, {72, 2},   {76, 1},   {77, 1},   {76, 1}, {74, 1},
             {81, 2},   {77, 1}, {76, 1},   {72, 1},   {69, 1},   {69, 3}, {74, 1},
             {77, 1},   {81, 1}, {79, 1.5}, {77, 0.5}, {76, 1},   {76, 1}, {79, 1},
             {76, 1},   {72, 2}, {74, 1},   {74, 1},   {77, 1},   {74, 1}, {70, 1.5},
             {72, 0.5}, {74, 1}, {73, 1},   {76, 1},   {81, 1},   {69, 2}, {-1, 1}},
         kBeat, 0.16f, false);
  FoldLoop(s, loop);
  Soften(s, 7000, true);
  Reverb(s, 0.22f, 0.45f, true);
  Normalise(s, 0.6f);
  return s;
}

Samples ParkMusic() {
  constexpr double kBeat = 60.0 / 90;
  constexpr int kBars = 12;
  const std::size_t loop = SecondsToSamples(kBars * 4 * kBeat);
  Samples s;
  // A chord a bar: F Am Bb C | F Dm Gm C | Bb F Gm C.
  const Chord chords[] = {{53, 4, 7}, {57, 3, 7}, {58, 4, 7}, {48, 4, 7}, {53, 4, 7}, {50, 3, 7},
                          {55, 3, 7}, {48, 4, 7}, {58, 4, 7}, {53, 4, 7}, {55, 3, 7}, {48, 4, 7}};
  const double bar = 4 * kBeat;
  for (int b = 0; b < kBars; ++b) {
    const Chord& c = chords[b];
    const double t0 = b * bar;
    // The pad: each chord tone as two slightly apart sines, swelling in and
    // overlapping the next bar so the harmony never drops out.
    for (int interval : {0, c.third, c.fifth, 12}) {
      for (double detune : {0.998, 1.002}) {
        Tone pad;
        pad.start = t0;
        pad.freq = NoteHz(c.root + interval + 12) * detune;
        pad.amp = 0.045f;
        pad.attack = 0.9;
        pad.decay = 0;
        pad.length = bar + 0.9;
        pad.release = 0.9;
        pad.partials = {{1, 1, 1}, {2, 0.15f, 1}};
        AddTone(s, pad);
      }
    }
    // A soft bass note.
    Tone bass;
    bass.start = t0;
    bass.freq = NoteHz(c.root - 12 + (c.root < 52 ? 12 : 0));
    bass.amp = 0.18f;
    bass.attack = 0.03;
    bass.decay = 1.5;
    bass.length = bar;
    bass.release = 0.3;
    bass.partials = {{1, 1, 1}, {2, 0.25f, 0.7}};
    AddTone(s, bass);
    // The celesta: a broken chord on the off-beats, high and quiet.
    const int pattern[] = {c.root + 24, c.root + 24 + c.fifth, c.root + 24 + c.third + 12,
                           c.root + 24 + c.fifth};
    for (int i = 0; i < 4; ++i) {
      Tone bell;
      bell.start = t0 + (i + 0.5) * kBeat;
      bell.freq = NoteHz(pattern[i]);
      bell.amp = 0.07f;
      bell.attack = 0.002;
      bell.decay = 0.5;
      bell.length = 1.4;
      bell.partials = {{1, 1, 1}, {4.0, 0.2f, 0.3}, {9.2, 0.05f, 0.15}};
      AddTone(s, bell);
    }
  }
  // The flute's tune.
  Melody(s, {{-1, 1},   {72, 1},   {77, 1}, {81, 1}, {79, 2}, {76, 1}, {72, 1}, {74, 1.5},
             {77, 0.5}, {81, 1},   {79, 1}, {79, 3}, {-1, 1}, {81, 1}, {84, 1}, {81, 1},
             {77, 1},   {77, 1},   {76, 1}, {74, 2}, {74, 1}, {79, 1}, {82, 1}, {81, 1},
             {79, 4},   {77, 1},   {74, 1}, {77, 1}, {82, 1}, {81, 2}, {79, 1}, {77, 1},
             {79, 1.5}, {81, 0.5}, {82, 1}, {79, 1}, {76, 2}, {72, 1}, {-1, 1}},
         kBeat, 0.13f, true);
  // Birds in the trees now and then: quick rising chirps, far off.
  const double chirps[] = {3.1, 3.25, 11.6, 11.72, 11.84, 19.4, 27.9, 28.05};
  for (std::size_t i = 0; i < std::size(chirps); ++i) {
    Tone chirp;
    chirp.start = chirps[i];
    chirp.freq = 3200 + 150 * static_cast<double>(i % 3);
    chirp.glideTo = chirp.freq * 1.35;
    chirp.amp = 0.03f;
    chirp.attack = 0.01;
    chirp.decay = 0.04;
    chirp.length = 0.07;
    chirp.release = 0.02;
    AddTone(s, chirp);
  }
  FoldLoop(s, loop);
  Reverb(s, 0.32f, 0.7f, true);
  Normalise(s, 0.6f);
  return s;
}

}  // namespace assets
