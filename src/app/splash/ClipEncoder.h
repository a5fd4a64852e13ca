#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace splash {

// Writes RGBA pictures as an MPEG-4 (part 2) clip in an MP4 file, its index
// at the front so that a player can start before the whole file is read.
// FFmpeg's own encoder, so every Debian build of it can write the clip.
class ClipEncoder {
 public:
  ClipEncoder() = default;
  ~ClipEncoder();
  ClipEncoder(const ClipEncoder&) = delete;
  ClipEncoder& operator=(const ClipEncoder&) = delete;

  // "" or one line saying what failed.
  std::string Open(const std::string& path, int width, int height, int framesPerSecond);
  // Rows from the top.
  std::string Add(const std::vector<std::uint8_t>& rgba);
  // Flushes the encoder and finishes the file.
  std::string Close();

 private:
  std::string Write(AVFrame* frame);

  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVStream* stream_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  SwsContext* sws_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  long long next_ = 0;
  bool headerWritten_ = false;
};

}  // namespace splash
