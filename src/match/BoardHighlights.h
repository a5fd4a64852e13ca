#pragma once

#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Prefab.h"
#include "match/MatchContext.h"
#include "rules/MoveGrid.h"

namespace engine {
class GameObject;
}

// The signs on the board: one under the selected piece, pools of target
// markers that are shown and hidden but never destroyed (a dot on a quiet
// square, a ring on a capture), the last move's two squares and the square of
// a king in check.
class BoardHighlights : public engine::Behaviour {
 public:
  static constexpr float kMarkerHeight = 0.02f;

  static BoardHighlights* instance() { return MatchContext::Current().boardHighlights; }
  static void instance(BoardHighlights* value) { MatchContext::Current().boardHighlights = value; }

  engine::Prefab m_GreenHighlight;    // allowed square
  engine::Prefab m_BlueHighlight;     // selected piece's square
  engine::Prefab m_CaptureHighlight;  // allowed square holding an enemy piece
  engine::Prefab m_LastMoveHighlight;
  engine::Prefab m_CheckHighlight;
  engine::Ref<engine::GameObject> m_SelectedMarker;
  std::vector<engine::GameObject*> highlights;
  std::vector<engine::GameObject*> captureHighlights;

  void Awake() override { instance(this); }
  // Makes the last move's and the check's signs, hidden, so that the match's
  // objects stay the same however it goes.
  void Start() override;
  void OnDestroy() override;

  // Marks every square of `move`: a capture where the board holds a piece of
  // the side not to move, a quiet square elsewhere.
  void HighlightAllowedMoves(const MoveGrid& move);
  void M_HighlightCurrentPiece(int currentX, int currentY);
  // Hides the selection and target markers; the last move and the check stay.
  void M_HideHighlights();

  // Marks the squares a move left and reached, in place of the move before.
  void MarkLastMove(int fromX, int fromY, int toX, int toY);
  // Marks the square of a king in check; a square off the board clears it.
  void MarkCheck(int x, int y);
  // Takes every sign off the board, the last move and the check too.
  void ClearAll();

  // The shown markers of the last move and the check, for tests and the
  // backend alike; null when hidden.
  engine::GameObject* lastMoveMarker(int i) const;
  engine::GameObject* checkMarker() const;

  static engine::Vector3 MarkerPosition(int x, int y);

 private:
  engine::GameObject& Pooled(std::vector<engine::GameObject*>& pool, const engine::Prefab& prefab);
  engine::GameObject& Sign(engine::Ref<engine::GameObject>& slot, const engine::Prefab& prefab);

  engine::Ref<engine::GameObject> lastMove_[2];
  engine::Ref<engine::GameObject> check_;
};
