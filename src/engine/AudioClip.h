#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

// A sound: its name and length, and optionally its mono samples for a backend
// to play. The sound makers register clips in Resources ("Audio/Battle").
struct AudioClip {
  std::string name;
  double length = 0;           // seconds
  std::vector<float> samples;  // mono, -1 to 1; empty for a clip known by length only
  int sampleRate = 0;

  // A clip whose length follows from its samples; a rate of 0 or less gives
  // length 0.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> samples,
                                                int sampleRate);
};

}  // namespace engine
