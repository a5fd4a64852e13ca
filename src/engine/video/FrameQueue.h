#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/VideoDecoder.h"

namespace video {

// Runs an opened decoder on a thread of its own, a few frames ahead of the
// one reading them: the decoder waits while the queue is full. Frame buffers
// go round between the two, so a steady clip allocates nothing.
class FrameQueue {
 public:
  static constexpr std::size_t kDefaultCapacity = 4;

  explicit FrameQueue(std::unique_ptr<VideoDecoder> decoder,
                      std::size_t capacity = kDefaultCapacity);
  // Stops the decoder after the frame it is on and waits for its thread.
  ~FrameQueue();
  FrameQueue(const FrameQueue&) = delete;
  FrameQueue& operator=(const FrameQueue&) = delete;

  // The showing time of the oldest frame not yet taken. Without `wait`, none
  // when no frame is ready yet; with it, none only once the decoder is done.
  std::optional<double> FrontPts(bool wait);
  // Moves the oldest frame into `out`; the buffer `out` held goes back to the
  // decoder. Needs a frame (FrontPts).
  void Take(Frame& out);
  // Whether the decoder has finished and every frame was taken.
  bool drained();
  // Why the decoder stopped early; "" while it runs and after a clean end.
  std::string failure();

 private:
  void Run();

  std::unique_ptr<VideoDecoder> decoder_;
  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable ready_;  // a frame arrived, or the decoder finished
  std::condition_variable room_;   // a frame was taken, or stop was asked
  std::deque<Frame> frames_;
  std::vector<Frame> spare_;
  bool finished_ = false;
  bool stop_ = false;
  std::string failure_;
  std::thread thread_;
};

}  // namespace video
