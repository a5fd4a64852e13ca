#pragma once

#include "engine/assets/Synth.h"

namespace assets {

// The two match loops. Each lasts a whole number of bars and is made as if it
// played round and round (notes and reverb ringing over the end sound again at
// the start), so a looping player goes from its last sample to its first
// without a seam.

// Warm and folk-like: a lute picking chords in D dorian under a fiddle, a
// frame drum; 16 bars of 3/4 at 120 beats a minute (24 s).
Samples TavernMusic();
// Light and airy: a soft pad, a celesta and a flute in F major with birds;
// 12 bars of 4/4 at 90 beats a minute (32 s).
Samples ParkMusic();

inline constexpr double kTavernLoopSeconds = 24.0;
inline constexpr double kParkLoopSeconds = 32.0;

}  // namespace assets
