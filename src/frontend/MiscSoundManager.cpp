#include "frontend/MiscSoundManager.h"

#include "engine/AudioSource.h"
#include "engine/ui/ScrollSnap.h"

void MiscSoundManager::Awake() {
  if (scrollSnap) {
    scrollSnap->onPageSettled.AddListener([this](int) { settled_ = true; });
    scrollSnap->onMoved.AddListener([this] { settled_ = false; });
  }
}

void MiscSoundManager::Update() {
  if (!enteredProfile) {
    return;
  }
  if (!settled_) {
    playingScrollSound = false;
  } else if (!playingScrollSound) {
    playingScrollSound = true;
    PlayScrollSound();
    settled_ = false;  // one sound per page at rest
  }
}

void MiscSoundManager::Play(const std::shared_ptr<engine::AudioClip>& clip) {
  if (miscSounds && clip) {
    miscSounds->clip(clip);
    miscSounds->Play();
  }
}

void MiscSoundManager::PlayMenuSound() {
  Play(menuSound);
}
void MiscSoundManager::PlayBackSound() {
  Play(backSound);
}
void MiscSoundManager::PlayPlaySound() {
  Play(playSound);
}
void MiscSoundManager::PlayScrollSound() {
  Play(scrollSounds);
}
void MiscSoundManager::PlaySelectSound() {
  Play(selectSound);
}
