#include "frontend/SavePlayerSettings.h"

#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "engine/ui/Toggle.h"

namespace {
void SwitchOn(engine::Toggle* t) {
  if (t) {
    t->isOn(true);
  }
}
bool IsOn(const engine::Toggle* t) {
  return t && t->isOn();
}
}  // namespace

void SavePlayerSettings::savePrefrence() {
  if (redrawing_) {
    return;
  }
  auto& prefs = engine().prefs();
  prefs.SetString("BoardType", IsOn(black_white) ? "blackandwhite" : "whiteandbrown");
  prefs.SetString("TableType", IsOn(park) ? "park" : "tavern");
  manipulateSettingsUI();
}

void SavePlayerSettings::manipulateSettingsUI() {
  redrawing_ = true;
  auto& prefs = engine().prefs();
  const std::string board = prefs.GetString("BoardType");
  if (board == "blackandwhite") {
    SwitchOn(black_white);
  } else if (board == "whiteandbrown") {
    SwitchOn(white_brown);
  } else {
    prefs.SetString("BoardType", "blackandwhite");
    SwitchOn(black_white);
  }
  if (prefs.GetString("TableType") == "park") {
    SwitchOn(park);
    SwitchOn(white_brown);
    prefs.SetString("BoardType", "whiteandbrown");
  } else {
    prefs.SetString("TableType", "tavern");
    SwitchOn(tavern);
    SwitchOn(black_white);
    prefs.SetString("BoardType", "blackandwhite");
  }
  redrawing_ = false;
}
