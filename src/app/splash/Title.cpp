/*
 * Sets a line of text as a mask of alpha values, using ImGui's font atlas purely as a glyph
 * rasteriser whose pixels are read from memory. The font is loaded and baked, the advances are
 * summed to size the mask, and each glyph is then copied from the atlas at the pen position. The
 * atlas lives only as long as the call, and the returned title owns its own pixels.
 */
#include "app/splash/Title.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace splash {
namespace {

constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

}  // namespace

Title Title::Set(const std::string& text, float pixelSize, std::string& warning) {
  ImFontAtlas atlas;
  ImFont* font = nullptr;
  // ImGui asserts on a font file it cannot open, so its presence is checked first. The warning is
  // written only when the fallback is used.
  if (std::filesystem::exists(kBold)) {
    ImFontConfig config;
    config.OversampleH = 1;
    font = atlas.AddFontFromFileTTF(kBold, pixelSize, &config);
  }
  if (!font) {
    warning = "fonts-dejavu-core is missing: the title is set in a small bitmap font";
    ImFontConfig config;
    config.SizePixels = pixelSize;
    font = atlas.AddFontDefault(&config);
  }
  unsigned char* pixels = nullptr;
  int aw = 0, ah = 0;
  // This call bakes the atlas; glyph lookups and metrics are valid only after it. The pixels
  // remain the atlas's own.
  atlas.GetTexDataAsAlpha8(&pixels, &aw, &ah);

  // Lay the glyphs out once to learn the width, then draw them.
  float penWidth = 0;
  for (char ch : text) {
    if (const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(ch))) {
      penWidth += g->AdvanceX;
    }
  }
  Title title;
  // A margin on each side for glyphs that reach beyond their advance: at a size of 172.8 it is 18
  // pixels.
  const int pad = static_cast<int>(std::ceil(pixelSize * 0.1f));
  title.width = static_cast<int>(std::ceil(penWidth)) + 2 * pad;
  title.height = static_cast<int>(std::ceil(font->FontSize)) + 2 * pad;
  title.alpha.assign(static_cast<std::size_t>(title.width) * title.height, 0.0f);
  float pen = static_cast<float>(pad);
  for (char ch : text) {
    const ImFontGlyph* g = font->FindGlyph(static_cast<ImWchar>(ch));
    if (!g) {
      continue;
    }
    // Texture coordinates are fractions of the atlas, so multiplying by its size gives back whole
    // texels.
    const int gx0 = static_cast<int>(std::lround(g->U0 * aw));
    const int gy0 = static_cast<int>(std::lround(g->V0 * ah));
    const int gw = static_cast<int>(std::lround((g->U1 - g->U0) * aw));
    const int gh = static_cast<int>(std::lround((g->V1 - g->V0) * ah));
    // Output pixels per texel; the 1 avoids dividing by zero for a glyph without a picture.
    const float sx = gw > 0 ? (g->X1 - g->X0) / static_cast<float>(gw) : 1;
    const float sy = gh > 0 ? (g->Y1 - g->Y0) / static_cast<float>(gh) : 1;
    // Glyph quads may be oversampled: each output pixel averages what it covers.
    const int ox0 = static_cast<int>(std::floor(pen + g->X0));
    const int ox1 = static_cast<int>(std::ceil(pen + g->X1));
    const int oy0 = static_cast<int>(std::floor(pad + g->Y0));
    const int oy1 = static_cast<int>(std::ceil(pad + g->Y1));
    for (int y = std::max(0, oy0); y < std::min(title.height, oy1); ++y) {
      for (int x = std::max(0, ox0); x < std::min(title.width, ox1); ++x) {
        // Works back from the centre of an output pixel to a texel within the glyph. Positions
        // outside the glyph are skipped below, so neighbours in the atlas do not bleed in.
        const float u = (static_cast<float>(x) + 0.5f - pen - g->X0) / sx;
        const float v = (static_cast<float>(y) + 0.5f - pad - g->Y0) / sy;
        const int tx = std::clamp(static_cast<int>(u), 0, std::max(0, gw - 1)) + gx0;
        const int ty = std::clamp(static_cast<int>(v), 0, std::max(0, gh - 1)) + gy0;
        if (u < 0 || v < 0 || u >= gw || v >= gh) {
          continue;
        }
        float& a = title.alpha[static_cast<std::size_t>(y) * title.width + x];
        // Boxes of adjacent letters may overlap, and keeping the larger value stops one letter's
        // empty edge from erasing the other.
        a = std::max(a, pixels[static_cast<std::size_t>(ty) * aw + tx] / 255.0f);
      }
    }
    pen += g->AdvanceX;
  }
  return title;
}

}  // namespace splash
