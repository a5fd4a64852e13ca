#include "engine/VideoPlayer.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/video/FfmpegDecoder.h"
#include "engine/video/FrameQueue.h"

namespace engine {
namespace {

// Stepped time is counted in microseconds; a frame due within one is due.
constexpr double kDueSlack = 1e-6;

}  // namespace

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Prepare() {
  if (queue_) {
    return;
  }
  if (!clip || clip->path.empty()) {
    Fail("has no clip to play");
    return;
  }
  auto decoder = std::make_unique<video::FfmpegDecoder>();
  if (std::string error = decoder->Open(clip->path); !error.empty()) {
    Fail(error);
    return;
  }
  texture_->width = decoder->width();
  texture_->height = decoder->height();
  texture_->rgba.assign(static_cast<std::size_t>(texture_->width) * texture_->height * 4, 0);
  for (std::size_t i = 3; i < texture_->rgba.size(); i += 4) {
    texture_->rgba[i] = 255;
  }
  ++texture_->version;
  frameDuration_ = decoder->frameDuration();
  queue_ = std::make_unique<video::FrameQueue>(std::move(decoder));
}

void VideoPlayer::Play() {
  if (playing_ || framesShown_ > 0) {
    queue_.reset();  // a second play starts the clip over
  }
  Prepare();
  framesShown_ = 0;
  endsAt_ = 0;
  startedAt_ = engine().scheduler().now();
  if (!queue_) {
    playing_ = false;
    endDue_ = true;
    return;
  }
  playing_ = true;
  ShowDueFrames(0);
}

void VideoPlayer::Stop() {
  playing_ = false;
  endDue_ = false;
  framesShown_ = 0;
  queue_.reset();
}

double VideoPlayer::time() const {
  if (!playing_) {
    return 0;
  }
  return static_cast<double>(engine().scheduler().now() - startedAt_) / 1e6;
}

void VideoPlayer::Update() {
  if (endDue_) {
    endDue_ = false;
    End();
    return;
  }
  if (!playing_) {
    return;
  }
  const double at = time();
  ShowDueFrames(at);
  if (!queue_->drained()) {
    return;
  }
  if (std::string failure = queue_->failure(); !failure.empty()) {
    Fail(failure);
  }
  if (at + kDueSlack >= endsAt_) {
    End();
  }
}

void VideoPlayer::ShowDueFrames(double at) {
  const bool wait = engine().virtualTime();
  while (const auto pts = queue_->FrontPts(wait)) {
    if (*pts > at + kDueSlack) {
      break;
    }
    queue_->Take(shown_);
    texture_->width = shown_.width;
    texture_->height = shown_.height;
    texture_->rgba.swap(shown_.rgba);
    ++texture_->version;
    ++framesShown_;
    endsAt_ = shown_.pts + frameDuration_;
  }
}

void VideoPlayer::End() {
  playing_ = false;
  loopPointReached.Invoke(*this);
}

void VideoPlayer::Fail(const std::string& why) {
  if (failed_) {
    return;  // once per player: a retry that fails again says nothing new
  }
  failed_ = true;
  Log::Warning("video player '" + Log::Escape(gameObject().name) + "': " + Log::Escape(why) +
               "; it counts as played");
}

void VideoPlayer::OnDestroy() {
  playing_ = false;
  queue_.reset();
}

}  // namespace engine
