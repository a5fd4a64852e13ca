#include "match/BoardHighlights.h"

#include <algorithm>

#include "engine/Engine.h"
#include "match/GamePlayManager.h"
#include "match/TurnManager.h"
#include "rules/ChessPiece.h"

void BoardHighlights::OnDestroy() {
  if (instance() == this) {
    instance(nullptr);
  }
}

void BoardHighlights::Start() {
  for (auto& marker : lastMove_) {
    Sign(marker, m_LastMoveHighlight).SetActive(false);
  }
  Sign(check_, m_CheckHighlight).SetActive(false);
}

engine::Vector3 BoardHighlights::MarkerPosition(int x, int y) {
  return {x + 0.5f, kMarkerHeight, y + 0.5f};
}

engine::GameObject& BoardHighlights::Pooled(std::vector<engine::GameObject*>& pool,
                                            const engine::Prefab& prefab) {
  auto hidden = std::ranges::find_if(pool, [](auto* m) { return !m->activeSelf(); });
  if (hidden != pool.end()) {
    return **hidden;
  }
  engine::GameObject& marker = engine().Instantiate(prefab, &transform());
  pool.push_back(&marker);
  return marker;
}

void BoardHighlights::HighlightAllowedMoves(const MoveGrid& move) {
  const GamePlayManager* match = GamePlayManager::instance();
  for (int x = 0; x < MoveGrid::kSize; ++x) {
    for (int y = 0; y < MoveGrid::kSize; ++y) {
      if (!move(x, y)) {
        continue;
      }
      const ChessPiece* there = match ? match->board.m_Piece[x][y] : nullptr;
      const bool capture = there && there->m_PieceType != TurnManager::CurrentTurn();
      engine::GameObject& marker = capture ? Pooled(captureHighlights, m_CaptureHighlight)
                                           : Pooled(highlights, m_GreenHighlight);
      marker.SetActive(true);
      marker.transform().position(MarkerPosition(x, y));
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
  for (auto* m : captureHighlights) {
    m->SetActive(false);
  }
}

engine::GameObject& BoardHighlights::Sign(engine::Ref<engine::GameObject>& slot,
                                          const engine::Prefab& prefab) {
  if (!slot) {
    slot = &engine().Instantiate(prefab, &transform());
  }
  return *slot;
}

void BoardHighlights::MarkLastMove(int fromX, int fromY, int toX, int toY) {
  const int squares[2][2] = {{fromX, fromY}, {toX, toY}};
  for (int i = 0; i < 2; ++i) {
    engine::GameObject& marker = Sign(lastMove_[i], m_LastMoveHighlight);
    marker.SetActive(true);
    marker.transform().position(MarkerPosition(squares[i][0], squares[i][1]));
  }
}

void BoardHighlights::MarkCheck(int x, int y) {
  if (!MoveGrid::OnBoard(x, y)) {
    if (check_) {
      check_->SetActive(false);
    }
    return;
  }
  engine::GameObject& marker = Sign(check_, m_CheckHighlight);
  marker.SetActive(true);
  marker.transform().position(MarkerPosition(x, y));
}

void BoardHighlights::ClearAll() {
  M_HideHighlights();
  for (auto& marker : lastMove_) {
    if (marker) {
      marker->SetActive(false);
    }
  }
  MarkCheck(-1, -1);
}

engine::GameObject* BoardHighlights::lastMoveMarker(int i) const {
  engine::GameObject* m = lastMove_[i].get();
  return m && m->activeSelf() ? m : nullptr;
}

engine::GameObject* BoardHighlights::checkMarker() const {
  engine::GameObject* m = check_.get();
  return m && m->activeSelf() ? m : nullptr;
}
