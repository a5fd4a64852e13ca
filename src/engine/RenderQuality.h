#pragma once

#include <string_view>

namespace engine {

// How the world is drawn, as the player chose it in the settings. Auto draws
// at a lower resolution while the picture moves only where the graphics run
// on the processor; High never does; Fast does everywhere.
enum class RenderQuality { Auto, High, Fast };

// The preference key and its stored values ("auto", "high", "fast"); a
// missing or unknown value reads as Auto.
inline constexpr std::string_view kRenderQualityKey = "RenderQuality";
inline constexpr std::string_view kRenderQualityNames[] = {"auto", "high", "fast"};

inline RenderQuality RenderQualityFromName(std::string_view name) {
  if (name == kRenderQualityNames[1]) {
    return RenderQuality::High;
  }
  if (name == kRenderQualityNames[2]) {
    return RenderQuality::Fast;
  }
  return RenderQuality::Auto;
}

}  // namespace engine
