#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/SkyNames.h"
#include "engine/assets/BoardMeshes.h"
#include "engine/assets/Sky.h"
#include "engine/assets/Textures.h"

namespace assets {
namespace {

// The mean colour over the middle half of square (x, y).
glm::vec3 SquareColour(const Image& img, int x, int y) {
  glm::vec3 sum(0);
  int n = 0;
  const float px = static_cast<float>(img.width) / kBoardSpan;
  for (float fy = 0.25f; fy < 0.75f; fy += 0.05f) {
    for (float fx = 0.25f; fx < 0.75f; fx += 0.05f) {
      sum += img.At(static_cast<int>((x + fx + kBoardFrame) * px),
                    static_cast<int>((y + fy + kBoardFrame) * px));
      ++n;
    }
  }
  return sum / static_cast<float>(n);
}

float Luma(glm::vec3 c) {
  return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

TEST(BoardTextures, TheWoodBoardIsBlackAndWhiteWithTheCornerDark) {
  const Image img = WoodBoardTexture(288);
  ASSERT_EQ(img.width, 288);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const float l = Luma(SquareColour(img, x, y));
      if ((x + y) % 2 == 0) {
        EXPECT_LT(l, 0.2f) << "dark square " << x << ", " << y;
      } else {
        EXPECT_GT(l, 0.6f) << "light square " << x << ", " << y;
      }
    }
  }
}

TEST(BoardTextures, TheMarbleBoardIsWhiteAndBrown) {
  const Image img = MarbleBoardTexture(288);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const glm::vec3 c = SquareColour(img, x, y);
      if ((x + y) % 2 == 0) {
        EXPECT_GT(c.r, c.g + 0.05f) << "brown square " << x << ", " << y;
        EXPECT_GT(c.g, c.b);
        EXPECT_LT(Luma(c), 0.5f);
      } else {
        EXPECT_GT(Luma(c), 0.5f) << "white square " << x << ", " << y;
        EXPECT_LT(Luma(c), 0.7f) << "a shade under the ivory pieces that stand on it";
        EXPECT_LT(c.r - c.b, 0.1f) << "white, not cream";
      }
    }
  }
}

TEST(BoardTextures, EachSquareHasItsOwnGrainOrVeins) {
  // Squares of one colour are not copies of each other, and within a square
  // the picture varies: procedural grain, not a flat fill.
  for (const Image& img : {WoodBoardTexture(288), MarbleBoardTexture(288)}) {
    const glm::vec3 a = SquareColour(img, 0, 0), b = SquareColour(img, 2, 0);
    const float px = static_cast<float>(img.width) / kBoardSpan;
    float spread = 0;
    const glm::vec3 first = img.At(static_cast<int>((1.2f + kBoardFrame) * px),
                                   static_cast<int>((0.2f + kBoardFrame) * px));
    for (float f = 0.2f; f < 0.8f; f += 0.02f) {
      const glm::vec3 c = img.At(static_cast<int>((1 + f + kBoardFrame) * px),
                                 static_cast<int>((f + kBoardFrame) * px));
      spread = std::max(spread, glm::length(c - first));
    }
    EXPECT_GT(glm::length(a - b) + spread, 0.05f);
    EXPECT_GT(spread, 0.04f);
  }
}

TEST(Textures, DetailTexturesTileWithoutASeam) {
  for (std::string_view name : TextureNames()) {
    if (name.starts_with("Board/")) {
      continue;
    }
    const std::optional<Image> img = MakeTexture(name);
    ASSERT_TRUE(img) << name;
    // Across the wrap, neighbouring texels differ no more than neighbours inside do.
    float wrap = 0, inside = 0;
    for (int y = 0; y < img->height; ++y) {
      wrap += glm::length(img->At(img->width - 1, y) - img->At(0, y));
      inside += glm::length(img->At(img->width / 2, y) - img->At(img->width / 2 + 1, y));
    }
    EXPECT_LT(wrap, 2.5f * inside + 1.0f) << name;
  }
  EXPECT_FALSE(MakeTexture("Detail/Chrome"));
}

TEST(Textures, AreTheSameEveryRun) {
  EXPECT_EQ(MakeTexture("Detail/Wood")->rgba, MakeTexture("Detail/Wood")->rgba);
}

// The texel OpenGL samples for a direction, by its cube map face table.
glm::vec3 CubeLookup(const std::array<Image, 6>& faces, glm::vec3 d) {
  const glm::vec3 a = glm::abs(d);
  int face;
  float sc, tc, ma;
  if (a.x >= a.y && a.x >= a.z) {
    face = d.x > 0 ? 0 : 1;
    sc = d.x > 0 ? -d.z : d.z;
    tc = -d.y;
    ma = a.x;
  } else if (a.y >= a.z) {
    face = d.y > 0 ? 2 : 3;
    sc = d.x;
    tc = d.y > 0 ? d.z : -d.z;
    ma = a.y;
  } else {
    face = d.z > 0 ? 4 : 5;
    sc = d.z > 0 ? d.x : -d.x;
    tc = -d.y;
    ma = a.z;
  }
  const Image& img = faces[face];
  const float s = (sc / ma + 1) / 2, t = (tc / ma + 1) / 2;
  return img.At(std::min(img.width - 1, static_cast<int>(s * img.width)),
                std::min(img.height - 1, static_cast<int>(t * img.height)));
}

TEST(Sky, EveryNameTheChooserOffersIsASky) {
  for (const char* name : engine::sky::kAll) {
    EXPECT_TRUE(SkyByName(name)) << name;
  }
  EXPECT_FALSE(SkyByName("Sky/Mars"));
  EXPECT_FALSE(SkyByName(""));
}

TEST(Sky, TheCubeShowsEachDirectionItsOwnSky) {
  for (SkyKind kind : {SkyKind::Tavern, SkyKind::Park, SkyKind::Sunset, SkyKind::Night}) {
    const std::array<Image, 6> cube = BakeSkyCube(kind, 64);
    float error = 0;
    int n = 0;
    for (int i = 0; i < 400; ++i) {
      // Directions spread over the sphere, the same each run.
      const float z = 1 - 2 * (static_cast<float>(i) + 0.5f) / 400;
      const float r = std::sqrt(1 - z * z), phi = static_cast<float>(i) * 2.39996f;
      const glm::vec3 d(r * std::cos(phi), z, r * std::sin(phi));
      error += glm::length(CubeLookup(cube, d) - SkyColour(kind, d));
      ++n;
    }
    EXPECT_LT(error / static_cast<float>(n), 0.04f) << static_cast<int>(kind);
  }
}

TEST(Sky, EachEnvironmentHasItsLight) {
  const glm::vec3 up(0, 1, 0), level(1, 0.02f, 0.3f);
  // The park's day: bright, blue overhead, paler towards the horizon.
  const glm::vec3 park = SkyColour(SkyKind::Park, up);
  EXPECT_GT(park.b, park.r + 0.2f);
  EXPECT_GT(Luma(SkyColour(SkyKind::Park, level)), Luma(park));
  // The tavern's evening: dark and warm.
  const glm::vec3 tavern = SkyColour(SkyKind::Tavern, level);
  EXPECT_LT(Luma(tavern), 0.35f);
  EXPECT_GT(tavern.r, tavern.b + 0.1f);
  EXPECT_LT(Luma(SkyColour(SkyKind::Night, up)), Luma(SkyColour(SkyKind::Tavern, up)) + 0.02f);
}

}  // namespace
}  // namespace assets
