#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/splash/Raster.h"
#include "app/splash/Title.h"
#include "engine/assets/Mesh.h"

namespace splash {

// The game's intro: a knight turning under a warm light, the title rising in
// beneath it, fading in from black and out to black.
class Intro {
 public:
  static constexpr int kFramesPerSecond = 30;
  static constexpr int kFrames = 90;

  // Pictures of `width` x `height`; `warning` says when a font had to stand in.
  Intro(int width, int height, std::string& warning);

  // Frame `index` of kFrames as RGBA, rows from the top.
  void Render(int index, std::vector<std::uint8_t>& rgba);

 private:
  static constexpr int kSupersample = 2;

  int width_;
  int height_;
  assets::Mesh piece_;
  Raster raster_;
  Title title_;
  std::vector<glm::vec3> wall_;          // the background, the same every frame
  std::vector<std::uint8_t> toDisplay_;  // linear light to display bytes
};

}  // namespace splash
