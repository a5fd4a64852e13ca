#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/AudioDevice.h"

namespace engine {

// One change to the voices, as the audio device hands it to the mixer.
struct MixCommand {
  enum class Kind { Start, Stop, Pause, Volume, Loop };
  Kind kind = Kind::Start;
  VoiceStart start;  // Start only
  VoiceId voice = 0;
  bool flag = false;  // Pause: paused; Loop: loop; Volume: mute
  float volume = 1;
  std::int64_t at = 0;  // output frame it takes effect at (the device's business)
};

// The sound card's side of the voices: mixes mono clips into interleaved
// stereo float frames. Plain code with no device and no clock of its own, so
// tests feed it commands and read exactly what a player would hear.
//
// Level changes, pauses and stops glide over a few milliseconds, as a cut in
// the middle of a wave clicks; a bus limiter keeps the sum within -1 dBFS
// whatever plays at once.
class Mixer {
 public:
  static constexpr float kCeiling = 0.891f;  // -1 dBFS
  static constexpr std::size_t kMaxVoices = 64;

  explicit Mixer(int rate);

  void Apply(const MixCommand& command);
  // Writes `frames` stereo frames (2 floats each) into `out`, advancing every
  // voice that is not paused; muted voices advance silently.
  void Render(float* out, std::size_t frames);

  std::size_t voiceCount() const { return voices_.size(); }
  bool Has(VoiceId voice) const;

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;
    double pos = 0;   // in clip samples
    double step = 1;  // clip samples per output frame
    bool loop = false;
    bool paused = false;
    bool stopping = false;
    float volume = 1;
    bool mute = false;
    float gain = 0;  // where the level is now, gliding to Target()
    float Target() const { return stopping || paused || mute ? 0.0f : volume; }
  };
  Voice* Find(VoiceId voice);
  // Adds one voice into `mono`; false once the voice is over.
  bool Mix(Voice& v, float* mono, std::size_t frames);

  int rate_;
  float glide_;    // the most the gain moves per frame
  float release_;  // the limiter's recovery per frame
  float limit_ = 1;
  std::vector<Voice> voices_;
  std::vector<float> mono_;
};

}  // namespace engine
