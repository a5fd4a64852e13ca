#pragma once

#include <string_view>

// How fast the pieces move, as the player chose it in the settings: as
// designed, quicker, or at once (a knight still hops, quickly, so that its
// jump shows).
enum class AnimationSpeed { Normal, Fast, Off };

// The preference key and its stored values ("normal", "fast", "off"); a
// missing or unknown value reads as Normal.
inline constexpr std::string_view kAnimationSpeedKey = "AnimationSpeed";
inline constexpr std::string_view kAnimationSpeedNames[] = {"normal", "fast", "off"};

inline AnimationSpeed AnimationSpeedFromName(std::string_view name) {
  if (name == kAnimationSpeedNames[1]) {
    return AnimationSpeed::Fast;
  }
  if (name == kAnimationSpeedNames[2]) {
    return AnimationSpeed::Off;
  }
  return AnimationSpeed::Normal;
}
