#include "engine/backend/sdl_gl/Fonts.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/Log.h"

namespace engine {
namespace {

constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Latin with its accents, plus the typographic quotes, dashes and ellipsis the
// game's lines use.
constexpr ImWchar kRanges[] = {0x0020, 0x017F, 0x2010, 0x205E, 0x20AC, 0x20AC,
                               0x2190, 0x21FF, 0x25A0, 0x25FF, 0};

// The ladder at a 720-pixel-high window; other windows scale it. Each step is
// at most 1.7 times the last, so text is never shrunk by more than that.
constexpr float kBaseSizes[] = {16, 27, 46, 78};

// Past this a larger bake costs more atlas than it gains in sharpness.
constexpr float kLargestBake = 170;

}  // namespace

bool Fonts::Fit(float windowHeightPx, bool withText) {
  if (!withText && (scale_ == 0 || placeholder_)) {
    if (placeholder_) {
      return false;
    }
    placeholder_ = true;
    scale_ = 1;
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    atlas.Clear();
    ImFont* builtIn = atlas.AddFontDefault();
    sizes_.fill(13);
    regular_.fill(builtIn);
    bold_.fill(builtIn);
    atlas.Build();
    return true;
  }
  const float wanted =
      std::clamp(windowHeightPx / 720.0f, 0.5f, kLargestBake / kBaseSizes[kSteps - 1]);
  // Resizing by a few pixels must not rebuild the atlas every frame.
  if (!placeholder_ && scale_ > 0 && std::abs(wanted / scale_ - 1.0f) < 0.15f) {
    return false;
  }
  Build(wanted);
  return true;
}

void Fonts::Build(float scale) {
  scale_ = scale;
  placeholder_ = false;
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  atlas.Clear();
  haveDejaVu_ = std::filesystem::exists(kRegular) && std::filesystem::exists(kBold);
  if (!haveDejaVu_) {
    Log::Warning("fonts-dejavu-core is missing: the interface falls back to a small bitmap font");
    ImFont* fallback = atlas.AddFontDefault();
    sizes_.fill(13);
    regular_.fill(fallback);
    bold_.fill(fallback);
    atlas.Build();
    return;
  }
  for (int i = 0; i < kSteps; ++i) {
    sizes_[i] = std::round(kBaseSizes[i] * scale);
    ImFontConfig config;
    // Text is placed on whole pixels: oversampling would only slow the bake.
    config.OversampleH = 1;
    config.OversampleV = 1;
    regular_[i] = atlas.AddFontFromFileTTF(kRegular, sizes_[i], &config, kRanges);
    bold_[i] = atlas.AddFontFromFileTTF(kBold, sizes_[i], &config, kRanges);
  }
  atlas.Build();
}

Fonts::Choice Fonts::Pick(bool bold, float sizePx) const {
  const auto& fonts = bold ? bold_ : regular_;
  int i = 0;
  while (i + 1 < kSteps && sizes_[i] < sizePx * 0.95f) {
    ++i;
  }
  return {fonts[i], sizePx};
}

}  // namespace engine
