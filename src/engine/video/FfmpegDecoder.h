#pragma once

#include <string>

#include "engine/video/VideoDecoder.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace video {

struct FfmpegLibraries;

// Decodes a clip's first picture stream with libavformat and libavcodec and
// converts its frames to RGBA with libswscale.
class FfmpegDecoder : public VideoDecoder {
 public:
  // Larger pictures are refused: a clip's header must not decide how much
  // memory the game asks for.
  static constexpr int kMaxSide = 4096;

  FfmpegDecoder() = default;
  ~FfmpegDecoder() override;
  FfmpegDecoder(const FfmpegDecoder&) = delete;
  FfmpegDecoder& operator=(const FfmpegDecoder&) = delete;

  std::string Open(const std::string& path) override;
  int width() const override { return width_; }
  int height() const override { return height_; }
  double frameDuration() const override { return frameDuration_; }
  Step Next(Frame& out) override;
  const std::string& error() const override { return error_; }

 private:
  std::string Fail(const std::string& what);
  Step Convert(Frame& out);
  Step Finish();

  std::string path_;
  const FfmpegLibraries* ff_ = nullptr;  // once opened
  AVFormatContext* format_ = nullptr;
  AVCodecContext* codec_ = nullptr;
  AVPacket* packet_ = nullptr;
  AVFrame* frame_ = nullptr;
  SwsContext* sws_ = nullptr;
  int stream_ = -1;
  int width_ = 0;
  int height_ = 0;
  double frameDuration_ = 1.0 / 30;
  double timeBase_ = 0;
  long long startPts_ = 0;
  long long expected_ = 0;  // frames the container promises; 0 when it does not say
  long long given_ = 0;
  double lastPts_ = -1;
  bool draining_ = false;  // the file is read; the codec gives what it holds
  bool cutShort_ = false;  // the file broke off before its end
  bool done_ = false;
  std::string error_;
};

}  // namespace video
