#pragma once

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Widget;
}  // namespace engine

struct CommittedMove;

// What the board tells the player after every move: the last move's two
// squares, the square of a king in check, and the check and mate alerts
// beside the panel of the side they concern. It follows every committed move
// (a touch, the computer's, an online replay, a promotion) alike, and the end
// of the match at the end of each frame.
class MatchSigns : public engine::Behaviour {
 public:
  // Where the alerts stand: beside the local player's panel (bottom left) or
  // the opponent's (top right).
  engine::Ref<engine::Widget> m_CheckAlert;
  engine::Ref<engine::Widget> m_CheckMateAlert;

  // Follows the match's committed moves; it must sit on the match's object.
  void Start() override;
  // Once the match is over only a mate keeps its check signs.
  void LateUpdate() override;

 private:
  void Follow(const CommittedMove& move);
  void PlaceAlert(engine::Widget& alert, bool besideLocalPlayer);
};
