#include "match/BoardHighlights.h"

#include <algorithm>

#include "engine/Engine.h"

void BoardHighlights::OnDestroy() {
  if (instance() == this) {
    instance(nullptr);
  }
}

engine::Vector3 BoardHighlights::MarkerPosition(int x, int y) {
  return {x + 0.5f, kMarkerHeight, y + 0.5f};
}

void BoardHighlights::HighlightAllowedMoves(const MoveGrid& move) {
  for (int x = 0; x < MoveGrid::kSize; ++x) {
    for (int y = 0; y < MoveGrid::kSize; ++y) {
      if (!move(x, y)) {
        continue;
      }
      auto hidden = std::ranges::find_if(highlights, [](auto* m) { return !m->activeSelf(); });
      engine::GameObject* marker = nullptr;
      if (hidden != highlights.end()) {
        marker = *hidden;
      } else {
        marker = &engine().Instantiate(m_GreenHighlight, &transform());
        highlights.push_back(marker);
      }
      marker->SetActive(true);
      marker->transform().position(MarkerPosition(x, y));
    }
  }
}

void BoardHighlights::M_HighlightCurrentPiece(int currentX, int currentY) {
  // A marker left from an earlier selection would stay on the board for good.
  if (auto* old = m_SelectedMarker.get()) {
    engine().Destroy(*old);
  }
  auto& marker =
      engine().Instantiate(m_BlueHighlight, MarkerPosition(currentX, currentY), &transform());
  m_SelectedMarker = &marker;
}

void BoardHighlights::M_HideHighlights() {
  if (auto* marker = m_SelectedMarker.get()) {
    engine().Destroy(*marker);
    m_SelectedMarker = nullptr;
  }
  for (auto* m : highlights) {
    m->SetActive(false);
  }
}
