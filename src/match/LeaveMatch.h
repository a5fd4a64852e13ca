#pragma once

#include "engine/Behaviour.h"

namespace engine {
class GameObject;
}

class GamePlayManager;

// The player's way out of a match still being played: a control that opens a
// popup asking to confirm, with Esc as the phone's back key. Leaving goes home
// the way the end panels do, and counts as a loss for the one who leaves.
class LeaveMatch : public engine::Behaviour {
 public:
  // Scene data.
  GamePlayManager* m_GamePlay = nullptr;
  engine::GameObject* m_LeaveButton = nullptr;  // shown only while the match is on
  engine::GameObject* m_LeavePopup = nullptr;
  engine::GameObject* m_StayButton = nullptr;  // selected when the popup opens

  // Shows the control while the match is played and hides it and the popup
  // once it has ended; Esc opens the popup, or closes it (or an open list).
  void Update() override;

  // Opens the popup, while the match is on; the match runs on behind it.
  void M_AskToLeave();
  // Closes the popup and plays on.
  void M_Stay();
  // Ends the match for this player and goes home.
  void M_Leave();

  bool PopupShown() const;

 private:
  static bool MatchOn();
};
