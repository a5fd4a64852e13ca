#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/Color.h"
#include "engine/Object.h"

namespace engine {
class AudioSource;
struct AudioClip;
}  // namespace engine

// The clocks' warning as a side's time runs out: a clock showing 30 s or less
// turns red, the running one beats once a second, and each of its last ten
// seconds ticks. It reads the clocks as the panels show them, whoever wrote
// them (the offline clocks, the room service's, a resumed match).
class LowClock : public engine::Behaviour {
 public:
  static constexpr int kRedSeconds = 30;
  static constexpr int kTickSeconds = 10;
  // How much larger the running clock's text grows at each second's beat.
  static constexpr int kBeatGrowth = 10;
  static constexpr double kBeatSeconds = 0.5;
  static constexpr engine::Color kRed{1.0f, 0.27f, 0.2f, 1};
  // For a dark clock, which stands on a light face.
  static constexpr engine::Color kDeepRed{0.72f, 0.04f, 0.02f, 1};

  // The red that reads where a clock of this colour reads.
  static engine::Color RedFor(const engine::Color& clock);

  std::shared_ptr<engine::AudioClip> tick;
  engine::Ref<engine::AudioSource> sounds;

  // Runs after the clocks' texts are written for the frame; it must sit on
  // the match's object.
  void LateUpdate() override;

  // The seconds a clock's "MM:SS" text shows; none for any other text.
  static std::optional<int> SecondsShown(std::string_view text);

 private:
  struct Clock {
    bool low = false;
    engine::Color colour;  // as it was before it turned red
    int fontSize = 0;
    std::string text;  // as shown last frame
    double sinceBeat = kBeatSeconds;
  };
  std::array<Clock, 2> clocks_;
};
