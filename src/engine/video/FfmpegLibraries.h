#pragma once

#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace video {

// The functions of FFmpeg's libraries that the decoder calls, loaded when a
// clip is first opened rather than when the game starts: the libraries and
// all they bring with them are most of what the game links.
struct FfmpegLibraries {
  // clang-format off
#define CC_FFMPEG_FUNCTIONS(X)                                                    \
  X(av_strerror) X(av_log_set_level) X(av_frame_alloc) X(av_frame_free)          \
  X(av_frame_unref) X(av_packet_alloc) X(av_packet_free) X(av_packet_unref)      \
  X(av_read_frame) X(av_find_best_stream) X(av_guess_frame_rate)                 \
  X(avformat_open_input) X(avformat_find_stream_info) X(avformat_close_input)    \
  X(avcodec_alloc_context3) X(avcodec_free_context)                              \
  X(avcodec_parameters_to_context) X(avcodec_open2) X(avcodec_send_packet)       \
  X(avcodec_receive_frame) X(sws_getCachedContext) X(sws_scale) X(sws_freeContext)
  // clang-format on
#define CC_FFMPEG_MEMBER(name) decltype(&::name) name = nullptr;
  CC_FFMPEG_FUNCTIONS(CC_FFMPEG_MEMBER)
#undef CC_FFMPEG_MEMBER

  // The libraries, loaded once for the whole run (from any thread); null,
  // with `error` saying why, when they or one of the functions are missing.
  static const FfmpegLibraries* Get(std::string& error);
};

}  // namespace video
