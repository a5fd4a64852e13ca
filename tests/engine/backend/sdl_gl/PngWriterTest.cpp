/*
 * Writes small images with WritePng and reads them back through libpng, so what gets compared is
 * the file on disk. WritePng reports by string: an empty one means success, anything else is the
 * reason for the failure. Each test works in its own TempDir.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <vector>

#include "engine/backend/sdl_gl/PngWriter.h"
#include "support/TempDir.h"

namespace engine {
namespace {

// Reads a PNG back as RGB, top row first; empty on failure.
std::vector<std::uint8_t> ReadBack(const std::string& path, int& w, int& h) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    return {};
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 tells libpng that the rows are packed, 3 * width bytes each. A 3 x 2 image
  // thus fills 18 bytes, in the same layout as the vector given to WritePng.
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    return {};
  }
  w = static_cast<int>(image.width);
  h = static_cast<int>(image.height);
  return rgb;
}

TEST(PngWriterTest, WritesExactlyThePixelsTopRowFirst) {
  TempDir dir;
  const int w = 3, h = 2;
  // Red, green, blue over black, grey, white: any flip or swap shows.
  const std::vector<std::uint8_t> rgb = {255, 0, 0, 0,   255, 0,   0,   0,   255,
                                         0,   0, 0, 128, 128, 128, 255, 255, 255};
  const std::string path = (dir.path() / "shot.png").string();
  ASSERT_EQ(WritePng(path, w, h, rgb), "");
  int rw = 0, rh = 0;
  EXPECT_EQ(ReadBack(path, rw, rh), rgb);
  EXPECT_EQ(rw, w);
  EXPECT_EQ(rh, h);
}

TEST(PngWriterTest, FailuresSayWhyAndLeaveNoFile) {
  TempDir dir;
  const std::vector<std::uint8_t> pixel = {1, 2, 3};
  const auto missing = dir.path() / "no such folder" / "shot.png";
  const std::string err = WritePng(missing.string(), 1, 1, pixel);
  EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
  EXPECT_NE(err.find(missing.string()), std::string::npos) << err;

  const auto wrongSize = dir.path() / "short.png";
  // One pixel is 3 bytes, while 2 x 2 needs 12.
  EXPECT_NE(WritePng(wrongSize.string(), 2, 2, pixel), "") << "fewer pixels than the size";
  EXPECT_NE(WritePng(wrongSize.string(), 0, 0, {}), "");
  EXPECT_FALSE(std::filesystem::exists(wrongSize));
}

}  // namespace
}  // namespace engine
