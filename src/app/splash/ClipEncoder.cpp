/*
 * Drives FFmpeg from raw pictures to a finished MP4: each picture is converted to YUV 4:2:0 and
 * sent to the encoder, and the packets that come out are retimed and handed to the muxer. Open has
 * to succeed first, then Add runs once per picture in display order, then Close drains the encoder
 * and writes the trailer. One frame and one packet are reused throughout. The destructor only
 * releases memory and the file handle, so a clip that was never closed lacks its trailer.
 */
#include "app/splash/ClipEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace splash {
namespace {

std::string AvError(const std::string& what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return what + " (" + text + ")";
}

}  // namespace

// Copes with an Open that stopped halfway, as members not reached are still null and these calls
// accept that. The file is closed before the context that holds its handle goes; stream_ belongs
// to format_ and is freed with it.
ClipEncoder::~ClipEncoder() {
  sws_freeContext(sws_);
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  avcodec_free_context(&codec_);
  if (format_) {
    if (format_->pb) {
      avio_closep(&format_->pb);
    }
    avformat_free_context(format_);
  }
}

std::string ClipEncoder::Open(const std::string& path, int width, int height, int framesPerSecond) {
  width_ = width;
  height_ = height;
  if (int r = avformat_alloc_output_context2(&format_, nullptr, "mp4", path.c_str()); r < 0) {
    return AvError("no MP4 writer", r);
  }
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!codec) {
    return "this FFmpeg has no MPEG-4 encoder";
  }
  stream_ = avformat_new_stream(format_, nullptr);
  codec_ = avcodec_alloc_context3(codec);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  if (!stream_ || !codec_ || !frame_ || !packet_) {
    return "out of memory";
  }
  codec_->width = width;
  codec_->height = height;
  codec_->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick is one picture, so a timestamp is simply the picture's number: at 30 a second,
  // picture 45 is shown at 1.5 s.
  codec_->time_base = {1, framesPerSecond};
  codec_->framerate = {framesPerSecond, 1};
  codec_->gop_size = framesPerSecond;
  // Without B-frames no picture has to wait for a later one, and packets leave in display order.
  codec_->max_b_frames = 0;
  // A fixed, fine quantiser: the intro is mostly dark gradients, which
  // coarse steps would band.
  codec_->flags |= AV_CODEC_FLAG_QSCALE;
  codec_->global_quality = FF_QP2LAMBDA * 2;
  codec_->thread_count = 1;  // the same bytes on every machine
  // Containers with this flag keep the codec's setup data in their header. The encoder has to be
  // told before it is opened, so that the data is there to be copied into the stream's parameters.
  if (format_->oformat->flags & AVFMT_GLOBALHEADER) {
    codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }
  if (int r = avcodec_open2(codec_, codec, nullptr); r < 0) {
    return AvError("the MPEG-4 encoder did not start", r);
  }
  stream_->time_base = codec_->time_base;
  stream_->avg_frame_rate = codec_->framerate;
  if (int r = avcodec_parameters_from_context(stream_->codecpar, codec_); r < 0) {
    return AvError("the clip's stream cannot be set up", r);
  }
  if (int r = avio_open(&format_->pb, path.c_str(), AVIO_FLAG_WRITE); r < 0) {
    return AvError("cannot write " + path, r);
  }
  AVDictionary* options = nullptr;
  av_dict_set(&options, "movflags", "+faststart", 0);
  // No encoder name or date in the file: the same sources make the same bytes.
  format_->flags |= AVFMT_FLAG_BITEXACT;
  codec_->flags |= AV_CODEC_FLAG_BITEXACT;
  const int r = avformat_write_header(format_, &options);
  av_dict_free(&options);
  if (r < 0) {
    return AvError("cannot write the clip's header", r);
  }
  headerWritten_ = true;
  frame_->format = codec_->pix_fmt;
  frame_->width = width;
  frame_->height = height;
  if (int a = av_frame_get_buffer(frame_, 0); a < 0) {
    return AvError("out of memory", a);
  }
  sws_ = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_YUV420P,
                        SWS_BICUBIC, nullptr, nullptr, nullptr);
  return sws_ ? "" : "no RGBA to YUV conversion";
}

std::string ClipEncoder::Add(const std::vector<std::uint8_t>& rgba) {
  // Four bytes a pixel with no padding between rows: 1280 x 720 needs 3,686,400 bytes. sws_scale
  // reads by width and height alone, so a shorter buffer would be read past its end.
  if (!headerWritten_ || rgba.size() != static_cast<std::size_t>(width_) * height_ * 4) {
    return "a picture of the wrong size, or the clip is not open";
  }
  // The encoder may still hold a reference to the last picture's buffer; this gives the frame a
  // buffer of its own before it is overwritten.
  if (int r = av_frame_make_writable(frame_); r < 0) {
    return AvError("out of memory", r);
  }
  const std::uint8_t* planes[1] = {rgba.data()};
  const int strides[1] = {width_ * 4};
  sws_scale(sws_, planes, strides, 0, height_, frame_->data, frame_->linesize);
  frame_->pts = next_++;
  return Write(frame_);
}

// Sends one frame, then takes packets until the encoder has no more, since one frame may yield
// none or several. EAGAIN asks for more input and EOF ends a flush, so both are success. A null
// frame starts the flush.
std::string ClipEncoder::Write(AVFrame* frame) {
  if (int r = avcodec_send_frame(codec_, frame); r < 0) {
    return AvError("the encoder refused a picture", r);
  }
  for (;;) {
    const int r = avcodec_receive_packet(codec_, packet_);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) {
      return "";
    }
    if (r < 0) {
      return AvError("the encoder failed", r);
    }
    // Writing the header may replace the time base asked for on the stream, so timestamps are
    // converted from the encoder's ticks to the one in force.
    av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    if (int w = av_interleaved_write_frame(format_, packet_); w < 0) {
      return AvError("cannot write the clip", w);
    }
  }
}

std::string ClipEncoder::Close() {
  if (!headerWritten_) {
    return "the clip is not open";
  }
  if (std::string failed = Write(nullptr); !failed.empty()) {
    return failed;
  }
  if (int r = av_write_trailer(format_); r < 0) {
    return AvError("cannot finish the clip", r);
  }
  // A second Close, or an Add after this one, now reports that the clip is not open.
  headerWritten_ = false;
  return "";
}

}  // namespace splash
