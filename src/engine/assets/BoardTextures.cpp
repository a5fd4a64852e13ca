#include <cmath>

#include "engine/assets/BoardMeshes.h"
#include "engine/assets/Noise.h"
#include "engine/assets/Textures.h"

namespace assets {

namespace {

struct BoardPoint {
  float x, z;    // board units
  bool inside;   // on the squares
  int sx, sz;    // the square, when inside
  float fx, fz;  // place within the square, 0..1
  float edge;    // distance to the nearest square border, board units
};

BoardPoint Locate(int i, int j, int size) {
  BoardPoint p{};
  p.x = (static_cast<float>(i) + 0.5f) / static_cast<float>(size) * kBoardSpan - kBoardFrame;
  p.z = (static_cast<float>(j) + 0.5f) / static_cast<float>(size) * kBoardSpan - kBoardFrame;
  p.inside = p.x >= 0 && p.x < 8 && p.z >= 0 && p.z < 8;
  p.sx = static_cast<int>(std::floor(p.x));
  p.sz = static_cast<int>(std::floor(p.z));
  p.fx = p.x - std::floor(p.x);
  p.fz = p.z - std::floor(p.z);
  p.edge = std::min(std::min(p.fx, 1 - p.fx), std::min(p.fz, 1 - p.fz));
  return p;
}

// Growth rings and fibres along `along`, the grain's direction.
float Grain(float along, float across, std::uint32_t seed) {
  const float warp = Fbm({along * 0.35f, across * 1.5f}, 3, seed) * 2.2f;
  const float rings = across * 5.5f + warp;
  const float ring = std::pow(0.5f + 0.5f * std::sin(rings * 6.2831853f), 3.0f);
  const float fibre = ValueNoise({along * 1.2f, across * 70}, seed + 7);
  return 0.62f * ring + 0.38f * fibre;
}

// Veins: thin bright or dark lines where a warped ridge crosses zero.
float Veins(float x, float z, float scale, std::uint32_t seed) {
  const float warp = Fbm({x * scale, z * scale}, 5, seed) * 6.0f;
  const float ridge = std::abs(std::sin((x * 0.7f + z * 0.45f) * scale * 2.2f + warp));
  const float fine = std::abs(std::sin((x * -0.3f + z * 0.8f) * scale * 5.1f + warp * 1.7f));
  return std::max(std::pow(1 - ridge, 14.0f), 0.45f * std::pow(1 - fine, 22.0f));
}

// The frame's grain runs along each side; x-sides along z and z-sides along x.
bool FrameRunsAlongX(const BoardPoint& p) {
  const float dx = std::max(-p.x, p.x - 8), dz = std::max(-p.z, p.z - 8);
  return dz > dx;
}

}  // namespace

Image WoodBoardTexture(int size) {
  Image img(size, size);
  const glm::vec3 maple(0.9f, 0.83f, 0.68f), mapleRing(0.8f, 0.68f, 0.5f);
  const glm::vec3 ebony(0.17f, 0.12f, 0.09f), ebonyRing(0.09f, 0.06f, 0.045f);
  const glm::vec3 walnut(0.42f, 0.25f, 0.14f), walnutRing(0.26f, 0.14f, 0.07f);
  FillParallel(img, [&](int i, int j) {
    const BoardPoint p = Locate(i, j, size);
    if (p.inside) {
      const bool dark = (p.sx + p.sz) % 2 == 0;
      const auto seed = static_cast<std::uint32_t>(p.sx * 8 + p.sz + 1);
      // Alternate squares turn their grain, as a parquet board is laid.
      const bool alongX = ((p.sx + p.sz) / 2 + p.sz) % 2 == 0;
      const float g = alongX ? Grain(p.x + seed * 3.7f, p.fz + seed, seed)
                             : Grain(p.z + seed * 3.7f, p.fx + seed, seed);
      glm::vec3 c = dark ? glm::mix(ebony, ebonyRing, g) : glm::mix(maple, mapleRing, g);
      c *= 0.93f + 0.07f * ValueNoise({p.x * 3, p.z * 3}, seed + 99);
      if (p.edge < 0.012f) {
        c *= 0.6f;  // the fine joint between squares
      }
      return c;
    }
    const bool alongX = FrameRunsAlongX(p);
    const float across = alongX ? p.z : p.x;
    const float g = Grain(alongX ? p.x : p.z, across * 0.6f, 41);
    glm::vec3 c = glm::mix(walnut, walnutRing, g);
    // A pale inlay line where the frame meets the squares.
    const float out = std::max(std::max(-p.x, p.x - 8), std::max(-p.z, p.z - 8));
    if (out > 0.05f && out < 0.09f) {
      c = glm::vec3(0.88f, 0.78f, 0.55f);
    }
    return c;
  });
  return img;
}

Image MarbleBoardTexture(int size) {
  Image img(size, size);
  const glm::vec3 white(0.6f, 0.61f, 0.62f), whiteVein(0.36f, 0.36f, 0.38f);
  const glm::vec3 brown(0.44f, 0.29f, 0.2f), brownVein(0.78f, 0.7f, 0.6f);
  const glm::vec3 frame(0.2f, 0.14f, 0.11f), frameVein(0.6f, 0.52f, 0.44f);
  FillParallel(img, [&](int i, int j) {
    const BoardPoint p = Locate(i, j, size);
    if (p.inside) {
      const bool dark = (p.sx + p.sz) % 2 == 0;
      const auto seed = static_cast<std::uint32_t>(p.sx * 8 + p.sz + 3);
      // Each square a tile cut from a different part of the slab.
      const float ox = p.fx + static_cast<float>(seed) * 1.37f,
                  oz = p.fz + static_cast<float>(seed) * 2.11f;
      const float cloud = Fbm({ox * 2.5f, oz * 2.5f}, 4, seed + 5);
      const float v = Veins(ox, oz, 1.6f, seed);
      glm::vec3 c = dark ? brown * (0.82f + 0.3f * cloud) : white * (0.93f + 0.08f * cloud);
      c = glm::mix(c, dark ? brownVein : whiteVein, v * (dark ? 0.45f : 0.5f));
      if (p.edge < 0.008f) {
        c *= 0.7f;
      }
      return c;
    }
    const float v = Veins(p.x * 0.7f, p.z * 0.7f, 1.1f, 77);
    const float cloud = Fbm({p.x * 1.5f, p.z * 1.5f}, 4, 78);
    glm::vec3 c = glm::mix(frame * (0.8f + 0.4f * cloud), frameVein, v * 0.6f);
    const float out = std::max(std::max(-p.x, p.x - 8), std::max(-p.z, p.z - 8));
    if (out > 0.05f && out < 0.085f) {
      c = glm::vec3(0.8f, 0.66f, 0.4f);  // a brass line round the squares
    }
    return c;
  });
  return img;
}

}  // namespace assets
