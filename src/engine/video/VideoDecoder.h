#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace video {

// One decoded picture: 8-bit RGBA, rows from the top, shown from `pts`
// seconds after the clip's start.
struct Frame {
  int width = 0;
  int height = 0;
  double pts = 0;
  std::vector<std::uint8_t> rgba;
};

// Reads a clip picture by picture. One decoder serves one clip, on one thread
// at a time.
class VideoDecoder {
 public:
  enum class Step { Frame, End, Failed };

  virtual ~VideoDecoder() = default;

  // Opens the clip and its picture stream. "" on success, else one line
  // naming the file and what is wrong with it.
  virtual std::string Open(const std::string& path) = 0;
  // The picture size; 0 until opened.
  virtual int width() const = 0;
  virtual int height() const = 0;
  // How long one frame stays up, seconds (the last frame is shown this long).
  virtual double frameDuration() const = 0;
  // Decodes the next frame into `out`, reusing its buffer. End once every
  // frame was given; Failed (see error()) when the data breaks off or makes
  // no sense, after every frame that could be read. Either is final.
  virtual Step Next(Frame& out) = 0;
  // What went wrong, one line; "" unless Open or Next failed.
  virtual const std::string& error() const = 0;
};

}  // namespace video
