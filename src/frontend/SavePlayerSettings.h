#pragma once

#include "engine/Behaviour.h"

namespace engine {
class Toggle;
}

// The settings popup's look choices: the environment and the board it goes
// with, stored as "TableType" and "BoardType".
class SavePlayerSettings : public engine::Behaviour {
 public:
  engine::Toggle* park = nullptr;
  engine::Toggle* tavern = nullptr;
  engine::Toggle* black_white = nullptr;
  engine::Toggle* white_brown = nullptr;

  // Stores the toggles' choice, then redraws them from the store.
  void savePrefrence();
  // Sets the toggles from the stored values; the park always takes the
  // white-and-brown board and the tavern the black-and-white one.
  void manipulateSettingsUI();

 private:
  bool redrawing_ = false;  // the redraw's own switching stores nothing
};
