// Touch input and selection of the match controller.
#include <cmath>

#include "engine/Camera.h"
#include "engine/DebugLines.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Layers.h"
#include "engine/Physics.h"
#include "engine/ui/UiTree.h"
#include "match/BoardCursor.h"
#include "match/BoardHighlights.h"
#include "match/GamePlayManager.h"
#include "match/GameTypes.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "rules/King.h"

namespace {

// The primary touch, or the mouse standing in for it on the desktop.
engine::Vector2 PointerPosition(const engine::Input& input) {
  return input.touchCount() > 0 ? input.GetTouch(0).position : input.mousePosition();
}

}  // namespace

void GamePlayManager::Update() {
  UpdateSelection();
  DrawChessBoard();
  if (m_Replaying) {
    return;
  }
  if (ProjectManager::Mode() == GameType::Offline) {
    UpdateTimer();
  }
  // A touch acts when it is lifted, and only if it did not drag: a drag turns
  // the view and must never play a move.
  const bool tapped = tap_.Update(engine().input(), engine().screenSize());
  if (tapped && selectionX >= 0 && selectionY >= 0) {
    if (auto* cursor = gameObject().GetComponent<BoardCursor>()) {
      cursor->Follow(selectionX, selectionY);
    }
    TapSquare(selectionX, selectionY);
  }
}

void GamePlayManager::TapSquare(int x, int y) {
  if (ProjectManager::CurrentGameState() != GameState::Play || m_DontRayCast ||
      !MoveGrid::OnBoard(x, y)) {
    return;
  }
  if (!board.m_SelectedPiece) {
    SelectChessman(x, y);
  } else {
    MoveChessman(x, y, 0, 0);
  }
}

void GamePlayManager::UpdateSelection() {
  const engine::Camera* camera = engine::Camera::main(engine());
  if (!camera || m_DontRayCast) {
    return;
  }
  const engine::Vector2 point = PointerPosition(engine().input());
  // A press on the interface (a panel's button, the board toggle, a popup's
  // backdrop) is not a touch on the board.
  if (engine::IsPointerOverUi(engine(), point)) {
    selectionX = selectionY = -1;
    return;
  }
  const auto ray = camera->ScreenPointToRay(point);
  const auto hit = engine::Physics::Raycast(engine(), ray, kTouchRayLength,
                                            engine::Layers::GetMask({"ChessPlane"}));
  selectionX = selectionY = -1;
  if (!hit) {
    return;
  }
  const int x = static_cast<int>(std::trunc(hit->point.x));
  const int z = static_cast<int>(std::trunc(hit->point.z));
  // A point on the plane's rim or beyond is no square: it must never index the board.
  if (MoveGrid::OnBoard(x, z)) {
    selectionX = x;
    selectionY = z;
  }
}

void GamePlayManager::SelectChessman(int x, int y) {
  // Passing the device, each side touches its own pieces in its turn.
  if (TurnManager::CurrentTurnIndex() != TurnManager::myTurnIndex() &&
      !ProjectManager::PassingTheDevice()) {
    return;
  }
  ChessPiece* piece = board.m_Piece[x][y];
  if (!piece || piece->m_PieceType != TurnManager::CurrentTurn()) {
    return;
  }
  board.m_SelectedPiece = piece;
  if (auto* highlights = BoardHighlights::instance()) {
    highlights->M_HighlightCurrentPiece(x, y);
  }
  if (m_WhiteChessManPiecesPanel) {
    m_WhiteChessManPiecesPanel->SetActive(false);
  }
  board.allowedMoves = legality.LegalSquares(*piece);
  if (board.allowedMoves.Any()) {
    if (auto* highlights = BoardHighlights::instance()) {
      highlights->HighlightAllowedMoves(board.allowedMoves);
    }
  }
}

void GamePlayManager::DrawChessBoard() {
  auto& lines = engine().debugLines();
  const engine::Color grid = engine::Color::white;
  for (int i = 0; i <= 8; ++i) {
    const float f = static_cast<float>(i) * tileSize;
    lines.Line({f, 0, 0}, {f, 0, 8 * tileSize}, grid);
    lines.Line({0, 0, f}, {8 * tileSize, 0, f}, grid);
  }
  if (selectionX >= 0 && selectionY >= 0) {
    const float x = selectionX * tileSize;
    const float z = selectionY * tileSize;
    const engine::Color red{1, 0, 0, 1};
    lines.Line({x, 0, z}, {x + tileSize, 0, z + tileSize}, red);
    lines.Line({x, 0, z + tileSize}, {x + tileSize, 0, z}, red);
  }
}
