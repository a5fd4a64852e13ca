#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class AudioSource;
struct AudioClip;

// One sound being played: a source's clip, or a one-shot laid over it.
using VoiceId = std::uint64_t;

struct VoiceStart {
  VoiceId voice = 0;
  const AudioSource* source = nullptr;  // who asked; for bookkeeping only
  std::shared_ptr<const AudioClip> clip;
  bool loop = false;
  bool oneShot = false;
  double offset = 0;  // seconds into the clip to begin at
  float volume = 1;   // 0 to 1
  bool mute = false;  // a muted voice plays on silently, keeping its place
};

// What a backend implements to make audio sources heard. Sources keep their
// own playback state on the stepped clock; the device only mirrors it, so a
// missing device changes nothing but the sound. Calls about voices the device
// no longer knows (finished, stopped) are ignored.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Begins a voice; it ends by itself at the clip's end unless it loops.
  virtual void StartVoice(const VoiceStart& start) = 0;
  // Silences a voice for good.
  virtual void StopVoice(VoiceId voice) = 0;
  // Holds a voice where it is (true) or lets it go on from there (false).
  virtual void PauseVoice(VoiceId voice, bool paused) = 0;
  // Sets a voice's loudness and mute flag from now on.
  virtual void SetVoiceVolume(VoiceId voice, float volume, bool mute) = 0;
  // Makes a voice loop, or end at the end of its present pass.
  virtual void SetVoiceLoop(VoiceId voice, bool loop) = 0;
};

}  // namespace engine
