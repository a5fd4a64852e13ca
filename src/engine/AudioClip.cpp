#include "engine/AudioClip.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> samples,
                                                  int sampleRate) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = std::move(name);
  clip->sampleRate = sampleRate > 0 ? sampleRate : 0;
  clip->length =
      clip->sampleRate > 0 ? static_cast<double>(samples.size()) / clip->sampleRate : 0.0;
  clip->samples = std::move(samples);
  return clip;
}

}  // namespace engine
