#include "engine/backend/sdl_gl/PngWriter.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace engine {
namespace {

struct PngError {
  std::jmp_buf jump;
  char message[256] = "";
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* err = static_cast<PngError*>(png_get_error_ptr(png));
  std::snprintf(err->message, sizeof err->message, "%s", message);
  std::longjmp(err->jump, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Everything libpng touches lives here, so that its longjmp skips no destructor.
bool Encode(std::FILE* file, int width, int height, const std::uint8_t* rgb, PngError& err) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, OnPngError, OnPngWarning);
  if (!png) {
    std::snprintf(err.message, sizeof err.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(err.jump)) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Screenshots are for looking at now, not archiving: favour speed.
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    png_write_row(png, rgb + static_cast<std::size_t>(y) * width * 3);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string WritePng(const std::string& path, int width, int height,
                     std::span<const std::uint8_t> rgb) {
  if (width <= 0 || height <= 0 ||
      rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3) {
    return "no picture to write to " + path;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    return "cannot write " + path + ": " + std::strerror(errno);
  }
  PngError err;
  const bool encoded = Encode(file, width, height, rgb.data(), err);
  const bool closed = std::fclose(file) == 0;
  if (!encoded || !closed) {
    std::remove(path.c_str());
    return "cannot write " + path + ": " + (encoded ? std::strerror(errno) : err.message);
  }
  return "";
}

}  // namespace engine
