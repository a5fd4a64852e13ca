/*
 * Draws each frame from its index alone, so frames can be asked for in any order. The constructor
 * prepares what does not change with time: the piece, the title's mask, the wall and the table of
 * display bytes. Render then layers wall, knight and title in the raster's enlarged buffer,
 * averages each block of samples into one pixel, and applies the fade. Mixing is done in linear
 * light, and only the final lookup converts to sRGB. The raster is shared working space, so one
 * object can render only one frame at a time.
 */
#include "app/splash/Intro.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/PieceMeshes.h"

namespace splash {
namespace {

// Goes from 0 at a to 1 at b with level ends, and holds those values outside; a and b must differ.
// For the title's 0.7 to 1.5 s, t = 0.9 gives x = 0.25 and a result of about 0.16.
float Smooth(float a, float b, float t) {
  const float x = std::clamp((t - a) / (b - a), 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}

// The curve is steepest near black, where one step adds 12.92 * 255 / 4096 = 0.8 of a byte, so the
// table skips no dark value.
constexpr int kSteps = 4096;

// Display colours: the raster works in linear light.
std::uint8_t SrgbByte(float linear) {
  const float c = std::clamp(linear, 0.0f, 1.0f);
  const float s = c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1 / 2.4f) - 0.055f;
  return static_cast<std::uint8_t>(std::lround(s * 255));
}

}  // namespace

Intro::Intro(int width, int height, std::string& warning)
    : width_(width),
      height_(height),
      piece_(assets::KnightMesh()),
      raster_(width * kSupersample, height * kSupersample),
      title_(Title::Set("CORNER CHESS 3D", static_cast<float>(height * kSupersample) * 0.12f,
                        warning)) {
  // A dark tavern wall with a pool of warm light behind the piece.
  const int w = raster_.width(), h = raster_.height();
  wall_.resize(static_cast<std::size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Scaling by the aspect ratio measures both distances in picture heights, which keeps the
      // glow round on a wide picture.
      const float dx = (static_cast<float>(x) / w - 0.5f) * (static_cast<float>(w) / h);
      const float dy = static_cast<float>(y) / h - 0.38f;
      const float glow = std::exp(-(dx * dx + dy * dy) * 6.0f);
      wall_[static_cast<std::size_t>(y) * w + x] =
          glm::vec3(0.012f, 0.007f, 0.004f) + glm::vec3(0.16f, 0.085f, 0.035f) * glow;
    }
  }
  toDisplay_.resize(kSteps + 1);
  for (int i = 0; i <= kSteps; ++i) {
    toDisplay_[i] = SrgbByte(static_cast<float>(i) / kSteps);
  }
}

void Intro::Render(int index, std::vector<std::uint8_t>& rgba) {
  const float t = static_cast<float>(index) / kFramesPerSecond;
  const float length = static_cast<float>(kFrames) / kFramesPerSecond;
  const int w = raster_.width(), h = raster_.height();
  auto& colour = raster_.colour();

  colour = wall_;

  // The knight turns through most of a circle and comes a little closer.
  raster_.ClearDepth();
  // Camera distance and aim are multiples of the piece's height, so the framing does not depend on
  // the scale of the mesh. The near and far planes are fixed, though, and the scaled distance has
  // to stay between them.
  const assets::Bounds b = piece_.bounds();
  const float size = b.size().y;
  const glm::vec3 eye(0, size * 0.62f, size * (4.2f - 0.5f * t / length));
  const glm::vec3 target(0, size * 0.5f, 0);
  const glm::mat4 view = glm::lookAt(eye, target, glm::vec3(0, 1, 0));
  const glm::mat4 projection =
      glm::perspective(glm::radians(26.0f), static_cast<float>(w) / h, 0.05f, 50.0f);
  // The picture's centre sits a little above the frame's, leaving room for the title.
  const glm::mat4 lift = glm::translate(glm::mat4(1), glm::vec3(0, 0.2f, 0));
  const float angle = glm::radians(-40.0f + 110.0f * t);
  // Puts the middle of the base on the origin before the turn; otherwise the piece would circle
  // the axis instead of spinning on it.
  const glm::mat4 model = glm::translate(
      glm::mat4(1), glm::vec3(-(b.min.x + b.max.x) / 2, -b.min.y, -(b.min.z + b.max.z) / 2));
  const glm::mat4 turn = glm::rotate(glm::mat4(1), angle, glm::vec3(0, 1, 0));
  // The lift comes after the projection and adds 0.2 of w to y, so after the divide each point
  // rises by a tenth of the frame's height, whatever its depth.
  raster_.Draw(piece_, turn * model, lift * projection * view, eye, glm::vec3(0.86f, 0.74f, 0.55f));

  // The title, gold, rising into place beneath the piece.
  const float shown = Smooth(0.7f, 1.5f, t);
  const int tx = (w - title_.width) / 2;
  const int ty =
      static_cast<int>(static_cast<float>(h) * (0.8f + 0.03f * (1 - shown))) - title_.height / 2;
  const int shadow = std::max(1, h / 200);
  // The first pass darkens the ground by up to 80%, shifted down and to the right by the shadow's
  // width; the second lays the gold over it. The order matters, as the shadow would otherwise dim
  // the letters.
  for (int pass = 0; pass < 2; ++pass) {
    const int ox = pass == 0 ? shadow : 0;
    for (int y = 0; y < title_.height; ++y) {
      const int py = ty + y + ox;
      if (py < 0 || py >= h) {
        continue;
      }
      // Brighter at the top of the letters, as if lit from above.
      const float v = static_cast<float>(y) / title_.height;
      const glm::vec3 gold =
          glm::mix(glm::vec3(1.0f, 0.78f, 0.36f), glm::vec3(0.62f, 0.36f, 0.1f), v);
      for (int x = 0; x < title_.width; ++x) {
        const int px = tx + x + ox;
        if (px < 0 || px >= w) {
          continue;
        }
        const float a = title_.alpha[static_cast<std::size_t>(y) * title_.width + x] * shown;
        glm::vec3& c = colour[static_cast<std::size_t>(py) * w + px];
        c = pass == 0 ? c * (1 - 0.8f * a) : glm::mix(c, gold, a);
      }
    }
  }

  // In from black and out to black, so the cut to the next scene is soft.
  const float fade =
      Smooth(0.0f, 0.5f, t) * (1 - Smooth(length - 0.45f, length, t + 1.0f / kFramesPerSecond));

  rgba.resize(static_cast<std::size_t>(width_) * height_ * 4);
  const float share = 1.0f / (kSupersample * kSupersample);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      glm::vec3 sum(0);
      for (int sy = 0; sy < kSupersample; ++sy) {
        for (int sx = 0; sx < kSupersample; ++sx) {
          sum +=
              colour[static_cast<std::size_t>(y * kSupersample + sy) * w + x * kSupersample + sx];
        }
      }
      // The fade is 0 at both ends: at t = 0, and in frame 89, whose one-frame lead makes it count
      // as 90 / 30 = 3 s, the full length.
      const glm::vec3 c = sum * share * fade;
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width_ + x) * 4];
      for (int k = 0; k < 3; ++k) {
        // Lighting can exceed 1, so the clamp is what keeps the index within the table's 0 to
        // kSteps.
        const float v = std::clamp(c[k], 0.0f, 1.0f) * kSteps;
        p[k] = toDisplay_[static_cast<std::size_t>(v + 0.5f)];
      }
      p[3] = 255;
    }
  }
}

}  // namespace splash
