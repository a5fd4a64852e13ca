#pragma once

#include <string>
#include <vector>

#include "engine/AudioDevice.h"

namespace engine {

// A silent device that remembers every voice it was asked to play and what
// became of it, for tests and headless runs to read back.
class NullAudioDevice : public AudioDevice {
 public:
  struct Voice {
    VoiceStart start;
    std::string clipName;
    bool stopped = false;
    bool paused = false;
    float volume = 1;
    bool mute = false;
    bool loop = false;
  };

  void StartVoice(const VoiceStart& start) override;
  void StopVoice(VoiceId voice) override;
  void PauseVoice(VoiceId voice, bool paused) override;
  void SetVoiceVolume(VoiceId voice, float volume, bool mute) override;
  void SetVoiceLoop(VoiceId voice, bool loop) override;

  // Every voice started, oldest first.
  const std::vector<Voice>& voices() const { return voices_; }
  // The clip names started, oldest first; one-shots included.
  std::vector<std::string> StartedClips() const;
  // Null for a voice never started.
  const Voice* Find(VoiceId voice) const;
  void Clear() { voices_.clear(); }

 private:
  Voice* Get(VoiceId voice);
  std::vector<Voice> voices_;
};

}  // namespace engine
