/*
 * Paints sprites by name into RGBA buffers and checks properties of the pixels, not reference
 * pictures: clear corners, solid rims, enough filled and empty area, alternating squares. Paint
 * returns whether it could draw, and the tests read the buffer it filled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/sdl_gl/SpriteArt.h"

namespace engine {
namespace {

struct Rgba {
  int r, g, b, a;
};

// Rows are packed from the top, four bytes a pixel: at size 128, pixel (2, 1) starts at byte (1 *
// 128 + 2) * 4 = 520. Nothing checks the range, so x and y must lie within the size.
Rgba At(const std::vector<std::uint8_t>& rgba, int size, int x, int y) {
  const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

TEST(SpriteArtTest, EveryAvatarIsARoundMedallionWithItsPieceOnIt) {
  constexpr int kSize = 128;
  std::vector<std::vector<std::uint8_t>> seen;
  for (const char* name : {"Avatars/Queen", "Avatars/King", "Avatars/Pawn", "Avatars/Bishop",
                           "Avatars/Knight", "Avatars/Giant"}) {
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(SpriteArt::Paint(name, kSize, rgba)) << name;
    ASSERT_EQ(rgba.size(), std::size_t{kSize * kSize * 4}) << name;
    EXPECT_EQ(At(rgba, kSize, 0, 0).a, 0) << name << ": the corners are clear";
    EXPECT_EQ(At(rgba, kSize, kSize - 1, kSize - 1).a, 0) << name;
    EXPECT_EQ(At(rgba, kSize, kSize / 2, 2).a, 255) << name << ": the rim is solid";
    // The piece is ivory where it stands, in the middle low down.
    const Rgba body = At(rgba, kSize, kSize / 2, kSize * 62 / 100);
    EXPECT_GT(body.r, 150) << name;
    EXPECT_GT(body.g, 140) << name;
    seen.push_back(rgba);
  }
  // Starting j at i + 1 compares each pair once: 15 pairs for six avatars.
  for (std::size_t i = 0; i < seen.size(); ++i) {
    for (std::size_t j = i + 1; j < seen.size(); ++j) {
      EXPECT_NE(seen[i], seen[j]) << "avatars " << i << " and " << j << " look the same";
    }
  }
}

TEST(SpriteArtTest, IconsAreSolidShapesOnAClearGround) {
  for (const char* name :
       {"Icons/Queen", "Icons/Rook", "Icons/Bishop", "Icons/Knight", "Icons/Rotate", "Icons/Leave",
        "Icons/Coin", "Icons/Tree", "UI/SwitchOn", "UI/SwitchOff", "UI/Dot", "UI/Ring"}) {
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(SpriteArt::Paint(name, 64, rgba)) << name;
    int solid = 0, clear = 0;
    // Visits the alpha bytes alone. Half-transparent edge pixels count as neither solid nor clear.
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
      solid += rgba[i] == 255;
      clear += rgba[i] == 0;
    }
    // Integer division makes the bounds 204 solid and 409 clear pixels out of 4096.
    EXPECT_GT(solid, 64 * 64 / 20) << name;
    EXPECT_GT(clear, 64 * 64 / 10) << name;
  }
}

// The rules' diagrams put square (0, 0) at the picture's bottom left, dark as
// on the match board, and a piece's picture at (x, y) must land on that square.
TEST(SpriteArtTest, TheDiagramBoardHasEightSquaresEachWayDarkInTheBottomLeftCorner) {
  constexpr int kSize = 400;
  std::vector<std::uint8_t> rgba;
  ASSERT_TRUE(SpriteArt::Paint("UI/Board", kSize, rgba));
  // Samples the middle of a square. At 400 pixels the frame is 10 and a square 47.5 wide, so
  // square (0, 0) is read at px = 10 + 23 = 33 and py = 399 - 10 - 23 = 366, near the bottom left.
  const auto brightness = [&](int x, int y) {  // square (x, y), y up
    const int frame = kSize / 40;
    const float square = static_cast<float>(kSize - 2 * frame) / 8;
    const int px = frame + static_cast<int>((static_cast<float>(x) + 0.5f) * square);
    const int py = kSize - 1 - frame - static_cast<int>((static_cast<float>(y) + 0.5f) * square);
    const Rgba c = At(rgba, kSize, px, py);
    EXPECT_EQ(c.a, 255);
    return c.r + c.g + c.b;
  };
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) {
      const bool dark = (x + y) % 2 == 0;
      const int mine = brightness(x, y);
      // The last column has no square to its right and looks left instead; either neighbour has
      // the opposite colour.
      const int neighbour = brightness(x < 7 ? x + 1 : x - 1, y);
      EXPECT_EQ(mine < neighbour, dark) << "square " << x << ", " << y;
    }
  }
}

TEST(SpriteArtTest, UnknownNamesAndSillySizesPaintNothing) {
  // The lone 7 is a marker: if it survives, a refused Paint left the caller's buffer alone. A side
  // of 1 << 20 would need 4 TiB.
  std::vector<std::uint8_t> rgba = {7};
  EXPECT_FALSE(SpriteArt::Paint("Avatars/Dragon", 64, rgba));
  EXPECT_FALSE(SpriteArt::Paint("Avatars/Queen", 0, rgba));
  EXPECT_FALSE(SpriteArt::Paint("Avatars/Queen", 1 << 20, rgba));
  EXPECT_EQ(rgba, std::vector<std::uint8_t>{7});
}

}  // namespace
}  // namespace engine
