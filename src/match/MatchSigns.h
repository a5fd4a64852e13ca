#pragma once

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace engine {
class GameObject;
class Text;
class Widget;
}  // namespace engine

class GamePlayManager;
struct CommittedMove;
struct MatchOutcome;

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
  // The end panels' lines saying why the match ended.
  engine::Ref<engine::Text> m_VictoryReason;
  engine::Ref<engine::Text> m_DefeatReason;
  engine::Ref<engine::Text> m_DrawReason;

  // Follows the match's committed moves; it must sit on the match's object.
  void Start() override;
  // Once the match is over: only a mate keeps its check signs (the mate alert
  // until an end panel shows), the turn frames go dark and the end panels say
  // why it ended.
  void LateUpdate() override;

  // Why the match ended, as the end panel of this phone's player says it;
  // empty for an ending with no end panel.
  static const char* ReasonFor(const MatchOutcome& outcome);

 private:
  void Follow(const CommittedMove& move);
  void PlaceAlert(engine::Widget& alert, bool besideLocalPlayer);

  bool mated_ = false;  // the match ended in a mate: its king's square stays red
};
