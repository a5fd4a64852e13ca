/*
 * Moves a square cursor over the board by keyboard and taps squares with it. BoardKeys passes
 * arrows to Move and presses to Press, which hands the square to the match, while Follow brings
 * the cursor to squares tapped by finger. All three use Place to set the marker over x_ and y_.
 * LateUpdate then decides each frame whether keys are taken and the marker may be seen.
 */
#include "match/BoardCursor.h"

#include <glm/geometric.hpp>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "match/BoardHighlights.h"
#include "match/BoardKeys.h"
#include "match/GamePlayManager.h"
#include "match/LeaveMatch.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "rules/ChessPiece.h"
#include "rules/MoveGrid.h"

GamePlayManager* BoardCursor::Match() const {
  return gameObject().GetComponent<GamePlayManager>();
}

void BoardCursor::Start() {
  marker_ =
      &engine().Instantiate(m_CursorMarker, BoardHighlights::MarkerPosition(x_, y_), &transform());
  marker_->SetActive(false);
  auto& keys = gameObject().AddComponent<BoardKeys>();
  keys.cursor = this;
  keys_ = &keys;
  engine().eventSystem().SetKeyboardHome(&keys);
}

void BoardCursor::OnDestroy() {
  // Another control may have become the keyboard's home since Start; only our own claim is
  // withdrawn.
  if (keys_ && engine().eventSystem().keyboardHome() == keys_.get()) {
    engine().eventSystem().SetKeyboardHome(nullptr);
  }
}

void BoardCursor::LateUpdate() {
  GamePlayManager* match = Match();
  if (!match) {
    return;
  }
  // Runs once, in the first frame that finds a match, unless Follow has already chosen a square.
  // Without a king the cursor keeps its starting square.
  if (!placed_) {
    // On the player's own king, where the first piece to move is near.
    const bool white = TurnManager::myTurnIndex() != 2;
    if (const ChessPiece* king = white ? match->board.m_WhiteKing : match->board.m_BlackKing) {
      x_ = king->currentX;
      y_ = king->currentY;
    }
    placed_ = true;
  }
  const LeaveMatch* leave = gameObject().GetComponent<LeaveMatch>();
  const bool takesKeys = ProjectManager::CurrentGameState() == GameState::Play &&
                         !match->m_DontRayCast && !(leave && leave->PopupShown());
  if (keys_) {
    keys_->interactable = takesKeys;
  }
  if (marker_) {
    marker_->SetActive(shown_ && takesKeys);
  }
}

bool BoardCursor::Move(const engine::Vector2& screenDirection) {
  // The first arrow only reveals the cursor, so the player sees where it stands before it moves.
  if (!shown_) {
    shown_ = true;
    Place();
    return true;
  }
  const engine::Camera* camera = engine::Camera::main(engine());
  if (!camera) {
    return true;
  }
  // The board's step that looks most like the arrow from where the view stands.
  const engine::Vector3 here = GamePlayManager::GetTileCenter(x_, y_);
  const engine::Vector3 p = camera->WorldToScreenPoint(here);
  static constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  // Starting at 0 means a step must point at least partly the arrow's way. Seen from Black's side,
  // the step {0, -1} runs up the screen, so the up arrow scores it 1 and goes from y 6 to 5.
  float best = 0;
  int bestX = x_, bestY = y_;
  for (const auto& step : kSteps) {
    const engine::Vector3 q =
        camera->WorldToScreenPoint(here + engine::Vector3(step[0] * GamePlayManager::tileSize, 0,
                                                          step[1] * GamePlayManager::tileSize));
    const engine::Vector2 along{q.x - p.x, q.y - p.y};
    const float length = glm::length(along);
    // A step that covers no distance on screen has no direction, and dividing by its length would
    // spoil the comparison.
    if (length <= 0) {
      continue;
    }
    const float likeness = glm::dot(along / length, screenDirection);
    if (likeness > best) {
      best = likeness;
      bestX = x_ + step[0];
      bestY = y_ + step[1];
    }
  }
  // At the edge the cursor stays where it is.
  if (MoveGrid::OnBoard(bestX, bestY)) {
    x_ = bestX;
    y_ = bestY;
  }
  Place();
  return true;
}

void BoardCursor::Press() {
  GamePlayManager* match = Match();
  if (!match) {
    return;
  }
  shown_ = true;
  Place();
  match->TapSquare(x_, y_);
}

void BoardCursor::Follow(int x, int y) {
  if (!MoveGrid::OnBoard(x, y)) {
    return;
  }
  x_ = x;
  y_ = y;
  // Keeps the first LateUpdate from moving the cursor off the tapped square to the king.
  placed_ = true;
  Place();
  engine().eventSystem().SetSelectedGameObject(nullptr);
}

// Shows the marker by shown_ alone; LateUpdate hides it again when the board takes no keys.
void BoardCursor::Place() {
  if (marker_) {
    marker_->transform().position(BoardHighlights::MarkerPosition(x_, y_));
    marker_->SetActive(shown_);
  }
}
