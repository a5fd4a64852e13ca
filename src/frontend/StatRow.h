#pragma once

#include <string>

#include "engine/Behaviour.h"

namespace engine {
class Text;
}

// One row of the match history: who played whom, and how it ended.
class StatRow : public engine::Behaviour {
 public:
  engine::Text* PlayersName = nullptr;
  engine::Text* winText = nullptr;

  void SetData(const std::string& Playername, const std::string& result);
};
