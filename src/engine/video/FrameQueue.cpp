#include "engine/video/FrameQueue.h"

#include <cassert>
#include <utility>

namespace video {

FrameQueue::FrameQueue(std::unique_ptr<VideoDecoder> decoder, std::size_t capacity)
    : decoder_(std::move(decoder)), capacity_(capacity < 1 ? 1 : capacity) {
  thread_ = std::thread([this] { Run(); });
}

FrameQueue::~FrameQueue() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  room_.notify_all();
  thread_.join();
}

void FrameQueue::Run() {
  for (;;) {
    Frame frame;
    {
      std::unique_lock lock(mutex_);
      room_.wait(lock, [this] { return stop_ || frames_.size() < capacity_; });
      if (stop_) {
        return;
      }
      if (!spare_.empty()) {
        frame = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    // The decoding itself runs unlocked: the reader takes frames meanwhile.
    const VideoDecoder::Step step = decoder_->Next(frame);
    {
      std::lock_guard lock(mutex_);
      if (step == VideoDecoder::Step::Frame) {
        frames_.push_back(std::move(frame));
      } else {
        finished_ = true;
        if (step == VideoDecoder::Step::Failed) {
          failure_ = decoder_->error();
        }
      }
    }
    ready_.notify_all();
    if (step != VideoDecoder::Step::Frame) {
      return;
    }
  }
}

std::optional<double> FrameQueue::FrontPts(bool wait) {
  std::unique_lock lock(mutex_);
  if (wait) {
    ready_.wait(lock, [this] { return !frames_.empty() || finished_; });
  }
  if (frames_.empty()) {
    return std::nullopt;
  }
  return frames_.front().pts;
}

void FrameQueue::Take(Frame& out) {
  {
    std::lock_guard lock(mutex_);
    assert(!frames_.empty());
    if (!out.rgba.empty()) {
      spare_.push_back(std::move(out));
    }
    out = std::move(frames_.front());
    frames_.pop_front();
  }
  room_.notify_all();
}

bool FrameQueue::drained() {
  std::lock_guard lock(mutex_);
  return finished_ && frames_.empty();
}

std::string FrameQueue::failure() {
  std::lock_guard lock(mutex_);
  return failure_;
}

}  // namespace video
