#pragma once

#include <memory>

#include "engine/Behaviour.h"

namespace engine {
struct AudioClip;
class AudioSource;
class ScrollSnap;
}  // namespace engine

// The menu's short sounds: clicks, back, play, select, and one scroll sound
// each time the profile's avatar chooser comes to rest on a page.
class MiscSoundManager : public engine::Behaviour {
 public:
  engine::AudioSource* miscSounds = nullptr;
  std::shared_ptr<engine::AudioClip> menuSound, backSound, playSound, scrollSounds, selectSound;
  engine::ScrollSnap* scrollSnap = nullptr;
  bool enteredProfile = false;
  bool playingScrollSound = false;

  void Awake() override;
  void Update() override;
  // Each starts its clip on miscSounds, cutting off what played there.
  void PlayMenuSound();
  void PlayBackSound();
  void PlayPlaySound();
  void PlayScrollSound();
  void PlaySelectSound();
  // The page the chooser opens on has not been scrolled to: it stays silent.
  void HasEnteredProfile() {
    enteredProfile = true;
    playingScrollSound = settled_;
  }
  void HasLeftProfile() { enteredProfile = false; }

 private:
  void Play(const std::shared_ptr<engine::AudioClip>& clip);
  // Raised when the chooser comes to rest on a page, lowered when it moves.
  bool settled_ = false;
};
