#pragma once

namespace engine {

// A linear RGBA colour, each channel 0 to 1; alpha 1 is opaque.
struct Color {
  float r = 1;
  float g = 1;
  float b = 1;
  float a = 1;

  static const Color white;
  static const Color black;
  static const Color clear;

  // From 0-255 channels, as artists and colour pickers write them.
  static constexpr Color FromBytes(int r8, int g8, int b8, int a8 = 255) {
    return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
  }
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  friend constexpr bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::black{0, 0, 0, 1};
inline constexpr Color Color::clear{0, 0, 0, 0};

}  // namespace engine
