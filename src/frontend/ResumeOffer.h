#pragma once

#include <optional>

#include "engine/Behaviour.h"
#include "frontend/ResumeRecord.h"

namespace engine {
class GameObject;
class PrefStore;
class Text;
}  // namespace engine

// The menu's offer to go back to an offline match the game was killed in.
// Once the home panel shows, a match left unfinished is offered once: taking
// it up loads the match with its moves, clocks, turn and computer level;
// declining leaves it in the history as any match left unfinished, a loss.
class ResumeOffer : public engine::Behaviour {
 public:
  engine::GameObject* popup = nullptr;
  engine::Text* note = nullptr;
  engine::GameObject* homePanel = nullptr;

  // Offers a pending match once the home panel is shown.
  void Update() override;
  void Accept();
  void Decline();

  // The unfinished match the store holds when it can be taken up: its
  // history record is the last one and still a loss, and every move it made
  // is kept. None otherwise.
  static std::optional<ResumeRecord> Pending(const engine::PrefStore& prefs);

 private:
  bool looked_ = false;
  std::optional<ResumeRecord> pending_;
};
