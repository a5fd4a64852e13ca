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

// The markers on the board: one under the selected piece, and a pool of
// allowed-square markers that are shown and hidden but never destroyed.
class BoardHighlights : public engine::Behaviour {
 public:
  static constexpr float kMarkerHeight = 0.02f;

  static BoardHighlights* instance() { return MatchContext::Current().boardHighlights; }
  static void instance(BoardHighlights* value) { MatchContext::Current().boardHighlights = value; }

  engine::Prefab m_GreenHighlight;  // allowed square
  engine::Prefab m_BlueHighlight;   // selected piece's square
  engine::Ref<engine::GameObject> m_SelectedMarker;
  std::vector<engine::GameObject*> highlights;

  void Awake() override { instance(this); }
  void OnDestroy() override;

  void HighlightAllowedMoves(const MoveGrid& move);
  void M_HighlightCurrentPiece(int currentX, int currentY);
  void M_HideHighlights();

  static engine::Vector3 MarkerPosition(int x, int y);
};
