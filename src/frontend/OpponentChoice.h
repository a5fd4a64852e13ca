#pragma once

#include <string>

#include "engine/Behaviour.h"
#include "match/computer/ComputerLevel.h"

namespace engine {
class PrefStore;
class Text;
}  // namespace engine

// The settings row that picks the offline opponent: Classic, then levels 1 to
// 10, stepped through with the arrows either side of its label. The choice is
// stored at once.
class OpponentChoice : public engine::Behaviour {
 public:
  engine::Text* label = nullptr;

  // Shows the stored choice.
  void Start() override { Refresh(); }
  void Refresh();
  // One step on (+1) or back (-1), wrapping round.
  void Step(int delta);

  // The computer's name where a match shows it: "AI" for Classic, "AI · Level 7".
  static std::string OpponentName(const engine::PrefStore& prefs);
};
