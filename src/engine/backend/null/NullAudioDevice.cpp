#include "engine/backend/null/NullAudioDevice.h"

#include "engine/AudioClip.h"

namespace engine {

void NullAudioDevice::StartVoice(const VoiceStart& start) {
  Voice v;
  v.start = start;
  v.clipName = start.clip ? start.clip->name : std::string();
  v.volume = start.volume;
  v.mute = start.mute;
  v.loop = start.loop;
  voices_.push_back(std::move(v));
}

NullAudioDevice::Voice* NullAudioDevice::Get(VoiceId voice) {
  for (Voice& v : voices_) {
    if (v.start.voice == voice) {
      return &v;
    }
  }
  return nullptr;
}

const NullAudioDevice::Voice* NullAudioDevice::Find(VoiceId voice) const {
  for (const Voice& v : voices_) {
    if (v.start.voice == voice) {
      return &v;
    }
  }
  return nullptr;
}

void NullAudioDevice::StopVoice(VoiceId voice) {
  if (Voice* v = Get(voice)) {
    v->stopped = true;
  }
}

void NullAudioDevice::PauseVoice(VoiceId voice, bool paused) {
  if (Voice* v = Get(voice)) {
    v->paused = paused;
  }
}

void NullAudioDevice::SetVoiceVolume(VoiceId voice, float volume, bool mute) {
  if (Voice* v = Get(voice)) {
    v->volume = volume;
    v->mute = mute;
  }
}

void NullAudioDevice::SetVoiceLoop(VoiceId voice, bool loop) {
  if (Voice* v = Get(voice)) {
    v->loop = loop;
  }
}

std::vector<std::string> NullAudioDevice::StartedClips() const {
  std::vector<std::string> names;
  names.reserve(voices_.size());
  for (const Voice& v : voices_) {
    names.push_back(v.clipName);
  }
  return names;
}

}  // namespace engine
