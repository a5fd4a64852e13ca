#include "scenes/MenuSounds.h"

#include <memory>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScrollSnap.h"
#include "engine/ui/Toggle.h"
#include "frontend/MiscSoundManager.h"

namespace menu {
namespace {

bool IsWayBack(std::string_view name) {
  constexpr std::string_view kBack = "Back";
  if (name.size() >= kBack.size() && name.substr(name.size() - kBack.size()) == kBack) {
    return true;
  }
  for (std::string_view closer :
       {"SettingsClose", "WaitingExit", "PurchasePromptOK", "PackPromptOK"}) {
    if (name == closer) {
      return true;
    }
  }
  return false;
}

bool IsChoice(std::string_view name) {
  return name == "LoginConfirm" || name == "ProfileConfirm";
}

void Bind(engine::Transform& at, MiscSoundManager& sounds) {
  engine::GameObject& object = *at.gameObject();
  if (auto* button = object.GetComponent<engine::Button>()) {
    const std::string& name = object.name;
    void (MiscSoundManager::*play)() = &MiscSoundManager::PlayMenuSound;
    if (name == "PlayButton") {
      play = &MiscSoundManager::PlayPlaySound;
    } else if (IsWayBack(name)) {
      play = &MiscSoundManager::PlayBackSound;
    } else if (IsChoice(name)) {
      play = &MiscSoundManager::PlaySelectSound;
    }
    button->onClick.AddListener([&sounds, play] { (sounds.*play)(); });
  }
  if (auto* toggle = object.GetComponent<engine::Toggle>()) {
    // Only the player's own choice sounds: opening the settings sets the
    // toggles from the store, and a choice switches its partner off.
    toggle->onValueChanged.AddListener([&sounds, toggle](bool on) {
      if (on &&
          toggle->engine().eventSystem().currentSelectedGameObject() == &toggle->gameObject()) {
        sounds.PlaySelectSound();
      }
    });
  }
  for (engine::Transform* child : at.children()) {
    Bind(*child, sounds);
  }
}

}  // namespace

void BindMenuSounds(engine::Transform& root, MiscSoundManager& sounds) {
  Bind(root, sounds);
}

void BindChooserSound(engine::ScrollSnap& chooser, MiscSoundManager& sounds) {
  auto moved = std::make_shared<bool>(false);
  chooser.onMoved.AddListener([moved] { *moved = true; });
  chooser.onPageSettled.AddListener([moved, &sounds](int) {
    if (*moved) {
      *moved = false;
      sounds.PlayScrollSound();
    }
  });
}

}  // namespace menu
