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
  // The history id of the match the row shows now; 0 while it shows none.
  int matchId = 0;

  void SetData(const std::string& Playername, const std::string& result);

  // How a stored result reads on screen: "Win", "Loss" or "Draw". The store
  // keeps its own spelling ("lose").
  static std::string ResultLabel(const std::string& stored);
};
