#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/AudioDevice.h"
#include "engine/Component.h"
#include "engine/Scheduler.h"

namespace engine {

// A sound player on an object. It keeps its playback state on the engine's
// stepped clock, so headless runs and tests see the same isPlaying and time as
// a windowed run; the engine's audio device, when there is one, is told each
// change so that it is heard.
class AudioSource : public Component {
 public:
  // Plays the clip each time the source becomes enabled in an active object.
  bool playOnAwake = false;

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A different clip stops what the source was playing.
  void clip(std::shared_ptr<AudioClip> newClip);
  bool loop() const { return loop_; }
  // Turning looping off lets the present pass finish.
  void loop(bool on);
  float volume() const { return volume_; }
  // Kept within 0 to 1.
  void volume(float level);
  bool mute() const { return mute_; }
  void mute(bool on);

  // Starts the clip from its beginning, cutting off the previous play. Only an
  // enabled source in an active object plays.
  void Play();
  // Ends the clip and every one-shot.
  void Stop();
  // Holds the clip and the one-shots where they are, until UnPause or Play.
  void Pause();
  void UnPause();
  // Lays a clip over whatever plays, once, at the source's volume times the
  // scale (0 to 1).
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);

  // Whether the clip plays: false while paused and once a clip that does not
  // loop has run its length.
  bool isPlaying() const;
  // Seconds into the clip, held while paused; 0 once the clip is over or stopped.
  double time() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float scale = 1;
    Micros startedAt = 0;  // stepped time at which the clip's beginning played
    Micros length = 0;
  };

  Micros Now() const;
  Micros Elapsed(const Voice& v) const;
  bool Ended(const Voice& v) const;
  bool Startable() const;
  Voice Begin(std::shared_ptr<AudioClip> c, bool looping, float scale, bool oneShot);
  void End(const Voice& v) const;
  void EndMain();
  void Prune();
  AudioDevice* Device() const;

  std::shared_ptr<AudioClip> clip_;
  bool loop_ = false;
  float volume_ = 1;
  bool mute_ = false;
  bool paused_ = false;
  Micros pausedAt_ = 0;
  std::optional<Voice> main_;
  std::vector<Voice> oneShots_;
};

}  // namespace engine
