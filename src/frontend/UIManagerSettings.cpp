// The settings popup's park choice and the music switch.
#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PrefStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "frontend/UIManager.h"
#include "frontend/gameMusic.h"

void UIManager::M_UpdateSettings() {
  if (ParkToggle && engine().prefs().GetString("PlayerOwnsPark") == "true") {
    ParkToggle->interactable = true;
  }
  if (m_ParkLockedNote && ParkToggle) {
    m_ParkLockedNote->SetActive(!ParkToggle->interactable);
  }
}

void UIManager::ToggleSwitch() {
  engine::AudioSource* music = gameMusic::instance() ? gameMusic::instance()->source() : nullptr;
  if (!music) {
    return;
  }
  music->mute(!music->mute());
  // The state the switch leaves, so that the next start can restore it.
  engine().prefs().SetString("isMusicOn", music->mute() ? "false" : "true");
}

void UIManager::Togggle_Button(engine::Image& _button) {
  _button.sprite = _button.sprite == ToggleOff ? ToggleOn : ToggleOff;
}

void UIManager::OnStartSetting(bool ismuted) {
  // The music player is what is heard, so it is what the stored choice mutes.
  if (engine::AudioSource* music =
          gameMusic::instance() ? gameMusic::instance()->source() : nullptr) {
    music->mute(ismuted);
  }
  if (toggleSound) {
    toggleSound->sprite = ismuted ? ToggleOff : ToggleOn;
  }
}
