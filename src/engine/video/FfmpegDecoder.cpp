#include "engine/video/FfmpegDecoder.h"

#include <cmath>
#include <mutex>

#include "engine/video/FfmpegLibraries.h"

namespace video {
namespace {

std::string AvError(const FfmpegLibraries& ff, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  ff.av_strerror(code, text, sizeof text);
  return text;
}

// FFmpeg's own chatter would reach stderr line by line; a bad clip is
// reported once, by us.
void QuietFfmpeg(const FfmpegLibraries& ff) {
  static std::once_flag once;
  std::call_once(once, [&ff] { ff.av_log_set_level(AV_LOG_QUIET); });
}

}  // namespace

FfmpegDecoder::~FfmpegDecoder() {
  if (!ff_) {
    return;  // never opened: nothing of FFmpeg's was made
  }
  ff_->sws_freeContext(sws_);
  ff_->av_frame_free(&frame_);
  ff_->av_packet_free(&packet_);
  ff_->avcodec_free_context(&codec_);
  ff_->avformat_close_input(&format_);
}

std::string FfmpegDecoder::Fail(const std::string& what) {
  error_ = "the clip " + path_ + " " + what;
  done_ = true;
  return error_;
}

std::string FfmpegDecoder::Open(const std::string& path) {
  path_ = path;
  if (format_) {
    return Fail("is already open");
  }
  std::string missing;
  ff_ = FfmpegLibraries::Get(missing);
  if (!ff_) {
    return Fail("cannot be decoded: " + missing);
  }
  QuietFfmpeg(*ff_);
  if (int r = ff_->avformat_open_input(&format_, path.c_str(), nullptr, nullptr); r < 0) {
    return Fail("cannot be opened (" + AvError(*ff_, r) + ")");
  }
  if (int r = ff_->avformat_find_stream_info(format_, nullptr); r < 0) {
    return Fail("is damaged (" + AvError(*ff_, r) + ")");
  }
  const AVCodec* codec = nullptr;
  stream_ = ff_->av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (stream_ < 0 || !codec) {
    return Fail("holds no picture stream this build can decode");
  }
  const AVStream* s = format_->streams[stream_];
  const AVCodecParameters* p = s->codecpar;
  if (p->width <= 0 || p->height <= 0 || p->width > kMaxSide || p->height > kMaxSide) {
    return Fail("has an unusable picture size (" + std::to_string(p->width) + "x" +
                std::to_string(p->height) + ")");
  }
  codec_ = ff_->avcodec_alloc_context3(codec);
  packet_ = ff_->av_packet_alloc();
  frame_ = ff_->av_frame_alloc();
  if (!codec_ || !packet_ || !frame_) {
    return Fail("cannot be decoded: out of memory");
  }
  if (int r = ff_->avcodec_parameters_to_context(codec_, p); r < 0) {
    return Fail("is damaged (" + AvError(*ff_, r) + ")");
  }
  codec_->thread_count = 1;  // the player already decodes on a thread of its own
  if (int r = ff_->avcodec_open2(codec_, codec, nullptr); r < 0) {
    return Fail("cannot be decoded (" + AvError(*ff_, r) + ")");
  }
  width_ = p->width;
  height_ = p->height;
  timeBase_ = av_q2d(s->time_base);
  startPts_ = s->start_time == AV_NOPTS_VALUE ? 0 : s->start_time;
  expected_ = s->nb_frames > 0 ? s->nb_frames : 0;
  const AVRational rate = ff_->av_guess_frame_rate(format_, const_cast<AVStream*>(s), nullptr);
  if (rate.num > 0 && rate.den > 0 && av_q2d(rate) < 1000) {
    frameDuration_ = 1.0 / av_q2d(rate);
  }
  return "";
}

VideoDecoder::Step FfmpegDecoder::Next(Frame& out) {
  if (done_ || !format_ || !codec_) {
    return error_.empty() && format_ ? Step::End : Step::Failed;
  }
  for (;;) {
    const int got = ff_->avcodec_receive_frame(codec_, frame_);
    if (got == 0) {
      return Convert(out);
    }
    if (got == AVERROR_EOF) {
      return Finish();
    }
    if (got != AVERROR(EAGAIN)) {
      Fail("is damaged (" + AvError(*ff_, got) + ")");
      return Step::Failed;
    }
    if (draining_) {
      return Finish();
    }
    const int read = ff_->av_read_frame(format_, packet_);
    if (read < 0) {
      // The end of the file, or of what there is of it: the codec still
      // holds the last frames.
      cutShort_ = read != AVERROR_EOF;
      draining_ = true;
      ff_->avcodec_send_packet(codec_, nullptr);
      continue;
    }
    if (packet_->stream_index == stream_) {
      const int sent = ff_->avcodec_send_packet(codec_, packet_);
      // A damaged packet costs its frame, not the clip.
      if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
        ff_->av_packet_unref(packet_);
        Fail("is damaged (" + AvError(*ff_, sent) + ")");
        return Step::Failed;
      }
    }
    ff_->av_packet_unref(packet_);
  }
}

VideoDecoder::Step FfmpegDecoder::Convert(Frame& out) {
  if (frame_->width != width_ || frame_->height != height_) {
    ff_->av_frame_unref(frame_);
    Fail("changes its picture size midway");
    return Step::Failed;
  }
  sws_ = ff_->sws_getCachedContext(sws_, width_, height_,
                                   static_cast<AVPixelFormat>(frame_->format), width_, height_,
                                   AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!sws_) {
    ff_->av_frame_unref(frame_);
    Fail("has pictures in a form that cannot be converted");
    return Step::Failed;
  }
  out.width = width_;
  out.height = height_;
  out.rgba.resize(static_cast<std::size_t>(width_) * height_ * 4);
  std::uint8_t* planes[1] = {out.rgba.data()};
  const int strides[1] = {width_ * 4};
  ff_->sws_scale(sws_, frame_->data, frame_->linesize, 0, height_, planes, strides);

  const long long ts = frame_->best_effort_timestamp;
  double pts = ts == AV_NOPTS_VALUE ? lastPts_ + frameDuration_
                                    : static_cast<double>(ts - startPts_) * timeBase_;
  // Frames come in showing order; a timestamp that goes back is damage.
  if (!std::isfinite(pts) || pts <= lastPts_) {
    pts = lastPts_ + frameDuration_;
  }
  out.pts = pts < 0 ? 0 : pts;
  lastPts_ = out.pts;
  ++given_;
  ff_->av_frame_unref(frame_);
  return Step::Frame;
}

VideoDecoder::Step FfmpegDecoder::Finish() {
  done_ = true;
  if (cutShort_ || (expected_ > 0 && given_ < expected_)) {
    error_ = "the clip " + path_ + " breaks off after " + std::to_string(given_) + " of " +
             (expected_ > 0 ? std::to_string(expected_) : std::string("its")) + " frames";
    return Step::Failed;
  }
  return Step::End;
}

}  // namespace video
