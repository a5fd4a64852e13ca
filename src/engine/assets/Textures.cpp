#include "engine/assets/Textures.h"

#include <array>
#include <cmath>

#include "engine/assets/NamedMakers.h"
#include "engine/assets/Noise.h"

namespace assets {

namespace {

constexpr int kBoardSize = 1024;
constexpr int kDetailSize = 256;

// Tiling detail textures: mostly light, so they shade the colours they
// multiply rather than replace them.
Image Detail(float (*shade)(glm::vec2 uv)) {
  Image img(kDetailSize, kDetailSize);
  FillParallel(img, [shade](int x, int y) {
    const glm::vec2 uv((static_cast<float>(x) + 0.5f) / kDetailSize,
                       (static_cast<float>(y) + 0.5f) / kDetailSize);
    return glm::vec3(shade(uv));
  });
  return img;
}

float PlankWood(glm::vec2 uv) {
  // Eight planks across, grain along u, a dark gap between planks.
  const float plank = std::floor(uv.y * 8);
  const float v = uv.y * 8 - plank;
  const float warp = TileFbm({uv.x * 4, plank * 3.3f}, 4, 3, 2) * 3;
  const float ring = 0.5f + 0.5f * std::sin((v * 3 + warp + plank * 0.7f) * 6.2831853f);
  const float fibre = TileNoise({uv.x * 16, uv.y * 256}, 16, 4);
  float s = 0.8f + 0.08f * ring + 0.12f * fibre;
  s *= 0.88f + 0.12f * Hash01(static_cast<int>(plank), 0, 9);
  return v < 0.03f || v > 0.97f ? s * 0.55f : s;
}

float Stone(glm::vec2 uv) {
  const float grit = TileNoise(uv * 128.0f, 128, 21);
  return 0.78f + 0.14f * TileFbm(uv * 8.0f, 8, 4, 22) + 0.08f * grit;
}

float Bark(glm::vec2 uv) {
  const float furrows = TileNoise({uv.x * 24, uv.y * 4}, 4, 41);
  return 0.6f + 0.3f * std::pow(furrows, 0.6f) + 0.1f * TileFbm(uv * 16.0f, 16, 3, 42);
}

constexpr NamedMaker<Image> kMakers[] = {
    {"Board/Wood", [] { return WoodBoardTexture(kBoardSize); }},
    {"Board/Marble", [] { return MarbleBoardTexture(kBoardSize); }},
    {"Detail/Wood", [] { return Detail(PlankWood); }},
    {"Detail/Stone", [] { return Detail(Stone); }},
    {"Detail/Bark", [] { return Detail(Bark); }},
};

constexpr auto kNames = NamesOf(kMakers);

}  // namespace

std::span<const std::string_view> TextureNames() {
  return kNames;
}

std::optional<Image> MakeTexture(std::string_view name) {
  return MakeNamed(kMakers, name);
}

}  // namespace assets
