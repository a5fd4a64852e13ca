/*
 * Decodes the intro clip whole, cut short and damaged, then passes it through a FrameQueue with a
 * decoder behind it. The direct decoding tests drain the decoder through DecodeAll, which gathers
 * timestamps and the final step, so that a proper end can be told from a failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/FfmpegDecoder.h"
#include "engine/video/FrameQueue.h"
#include "support/SplashClip.h"
#include "support/TempDir.h"

namespace video {
namespace {

struct Decoded {
  std::vector<double> pts;
  VideoDecoder::Step last = VideoDecoder::Step::Frame;
  std::string error;
  int brightest = 0;  // the largest channel value of the middle frame
};

// One Frame is reused for the whole clip, so anything needed later is copied out before the next
// call. The error is read at the step that ends the loop.
Decoded DecodeAll(VideoDecoder& d) {
  Decoded out;
  Frame f;
  for (;;) {
    const VideoDecoder::Step step = d.Next(f);
    if (step != VideoDecoder::Step::Frame) {
      out.last = step;
      out.error = d.error();
      return out;
    }
    EXPECT_EQ(f.width, d.width());
    EXPECT_EQ(f.height, d.height());
    EXPECT_EQ(f.rgba.size(), static_cast<std::size_t>(f.width) * f.height * 4);
    out.pts.push_back(f.pts);
    // The 46th frame has index 45, so it is shown at 45 / 30 = 1.5 s, halfway through 90 frames. A
    // shorter clip leaves brightest at 0.
    if (out.pts.size() == 46) {  // mid-clip: the piece and the title are up
      out.brightest = *std::max_element(f.rgba.begin(), f.rgba.end());
    }
  }
}

TEST(FfmpegDecoderTest, TheBuiltIntroHasNinetyFramesOf960By540AtThirtyASecond) {
  FfmpegDecoder d;
  ASSERT_EQ(d.Open(SplashClipPath()), "");
  EXPECT_EQ(d.width(), 960);
  EXPECT_EQ(d.height(), 540);
  EXPECT_NEAR(d.frameDuration(), 1.0 / 30, 1e-9);
  const Decoded all = DecodeAll(d);
  EXPECT_EQ(all.last, VideoDecoder::Step::End);
  EXPECT_EQ(all.error, "");
  ASSERT_EQ(all.pts.size(), 90u);
  for (std::size_t i = 0; i < all.pts.size(); ++i) {
    // Each time is worked out from the index, not summed, so rounding errors cannot build up.
    EXPECT_NEAR(all.pts[i], static_cast<double>(i) / 30, 1e-6) << "frame " << i;
  }
  EXPECT_GT(all.brightest, 200) << "a lit piece and a gold title, not a black clip";
  // Next needs a frame it can write to, and the temporary one lives until the call is over.
  EXPECT_EQ(d.Next(*std::make_unique<Frame>()), VideoDecoder::Step::End) << "the end is final";
}

// A clip cut short shows what it has and then says it broke off; one cut
// inside its header cannot be opened at all. Neither crashes or hangs.
TEST(FfmpegDecoderTest, ATruncatedCopyGivesItsFirstFramesThenSaysItBreaksOff) {
  TempDir dir;
  const std::string whole = ReadBytes(SplashClipPath());
  ASSERT_GT(whole.size(), 10000u);
  const auto cut = dir.path() / "cut.mp4";
  for (double share : {0.3, 0.6, 0.95}) {
    WriteBytes(cut, whole.substr(0, static_cast<std::size_t>(whole.size() * share)));
    FfmpegDecoder d;
    ASSERT_EQ(d.Open(cut.string()), "") << share << ": the index is at the front";
    const Decoded part = DecodeAll(d);
    EXPECT_EQ(part.last, VideoDecoder::Step::Failed) << share;
    EXPECT_GT(part.pts.size(), 0u) << share;
    EXPECT_LT(part.pts.size(), 90u) << share;
    // The message must agree with the frames really handed out: after 27 of them it has to say
    // "breaks off after 27 of 90". The total is still known because the index survives the cut.
    EXPECT_NE(part.error.find("breaks off after " + std::to_string(part.pts.size()) + " of 90"),
              std::string::npos)
        << part.error;
    EXPECT_NE(part.error.find(cut.string()), std::string::npos) << part.error;
  }
}

TEST(FfmpegDecoderTest, WhatCannotBeOpenedIsNamedInOneLine) {
  TempDir dir;
  const std::string whole = ReadBytes(SplashClipPath());
  const struct {
    const char* name;
    std::string bytes;
    // Tells a file that does not exist from one that exists but is empty, since both have no
    // bytes.
    bool write;
  } cases[] = {
      {"missing.mp4", "", false},
      {"empty.mp4", "", true},
      {"text.mp4", "this is not a video, only words in a file", true},
      {"header.mp4", whole.substr(0, 600), true},
  };
  for (const auto& c : cases) {
    const auto path = dir.path() / c.name;
    if (c.write) {
      WriteBytes(path, c.bytes);
    }
    FfmpegDecoder d;
    const std::string error = d.Open(path.string());
    EXPECT_NE(error, "") << c.name;
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    Frame f;
    // A decoder that never opened must report Failed, not End, or a caller would take it for a
    // clip that had finished.
    EXPECT_EQ(d.Next(f), VideoDecoder::Step::Failed) << c.name;
  }
}

// The queue hands the frames over in order however small it is, and can be
// dropped with its decoder waiting on a full queue.
TEST(FrameQueueTest, HandsOverEveryFrameInOrderAndStopsMidClip) {
  // With room for one frame, the decoder must wait for each Take before it can add another; with
  // four it can run ahead.
  for (std::size_t capacity : {1u, 4u}) {
    auto d = std::make_unique<FfmpegDecoder>();
    ASSERT_EQ(d->Open(SplashClipPath()), "");
    FrameQueue queue(std::move(d), capacity);
    Frame f;
    int taken = 0;
    // Below the first timestamp, 0, so the first frame passes the rising-order check too.
    double last = -1;
    // FrontPts only looks at the next frame and Take removes it, hence the two times must match.
    // When waiting, an empty result ends the loop.
    while (const auto pts = queue.FrontPts(/*wait=*/true)) {
      queue.Take(f);
      EXPECT_DOUBLE_EQ(f.pts, *pts);
      EXPECT_GT(f.pts, last);
      last = f.pts;
      ++taken;
    }
    EXPECT_EQ(taken, 90) << capacity;
    EXPECT_TRUE(queue.drained());
    // An empty failure text shows that the queue ran dry at the clip's end and not at a decoding
    // error.
    EXPECT_EQ(queue.failure(), "");
  }
  auto d = std::make_unique<FfmpegDecoder>();
  ASSERT_EQ(d->Open(SplashClipPath()), "");
  auto queue = std::make_unique<FrameQueue>(std::move(d), 2);
  // Waiting for the first frame proves that decoding is under way. Nothing is taken afterwards, so
  // two frames fill the queue with most of the clip still to come.
  ASSERT_TRUE(queue->FrontPts(true));
  queue.reset();  // joins a decoder that waits for room
}

}  // namespace
}  // namespace video
