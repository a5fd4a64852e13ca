#pragma once

#include <memory>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Scheduler.h"
#include "engine/Texture.h"
#include "engine/VideoClip.h"
#include "engine/ui/Listeners.h"
#include "engine/video/VideoDecoder.h"

namespace video {
class FrameQueue;
}

namespace engine {

// Plays a clip into a texture, on the engine's stepped clock: the frame shown
// is the last one whose time has come since Play. Decoding runs on a thread
// of its own. On an exactly stepped clock (Engine::virtualTime) the player
// waits for the frames it needs, so a run shows the same frames every time;
// in real time it shows the newest frame ready. A clip that is missing or
// cannot be decoded is reported once in the log and counts as ended.
class VideoPlayer : public Behaviour {
 public:
  VideoPlayer();
  ~VideoPlayer() override;

  std::shared_ptr<VideoClip> clip;
  // Called once when the clip has played to its end (or could not play).
  Listeners<VideoPlayer&> loopPointReached;

  // Opens the clip and starts decoding it; nothing when already prepared.
  void Prepare();
  bool isPrepared() const { return queue_ != nullptr; }
  // Starts the clip from its first frame, preparing it first when needed.
  void Play();
  // Ends the clip without its end-of-clip call.
  void Stop();
  bool isPlaying() const { return playing_; }
  // Seconds of stepped time since Play; 0 when not playing.
  double time() const;
  // The frame on show; black at the clip's size once prepared.
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  // Frames shown since Play (tests and benchmarks read it).
  long long framesShown() const { return framesShown_; }

  // Shows the frame due now; calls loopPointReached once the clip is over.
  void Update() override;
  void OnDestroy() override;

 private:
  void Fail(const std::string& why);
  void ShowDueFrames(double at);
  void End();

  std::unique_ptr<video::FrameQueue> queue_;
  std::shared_ptr<Texture> texture_ = std::make_shared<Texture>();
  video::Frame shown_;
  double frameDuration_ = 0;
  double endsAt_ = 0;  // the last frame's time plus its duration
  Micros startedAt_ = 0;
  long long framesShown_ = 0;
  bool playing_ = false;
  bool failed_ = false;  // this clip could not play; said once
  bool endDue_ = false;  // a failed Play ends at the next frame
};

}  // namespace engine
