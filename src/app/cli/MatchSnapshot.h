#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "match/GamePlayManager.h"
#include "match/GameTypes.h"
#include "rules/BoardModel.h"
#include "rules/PieceTypes.h"

class ChessPiece;
class SmoothMovement;
namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

// Everything that a move or a promotion changes in a running match, so that the
// rules tool can try a move and take it back without building the scene again.
// Capture into the same object again and again: it keeps its buffers.
class MatchSnapshot {
 public:
  // Records the match as it stands now.
  void Capture(GamePlayManager& gm);
  // Puts the match back as it was captured: the board model, every piece's
  // square and flags and where it was heading, the captured lists, the turn,
  // the move's flags and records, the alerts and panels, the winner. Routines
  // started since are stopped, and pieces spawned since (promotions) are
  // destroyed within one frame of no time, which this call runs.
  void Restore(GamePlayManager& gm) const;

  // Every field Restore covers and more (poses of the pieces themselves, the
  // number of objects), one per line: equal dumps mean an equal match. Pieces
  // are named by where the dump first meets them, not by address.
  static std::string Dump(GamePlayManager& gm);

 private:
  struct PieceState {
    ChessPiece* piece = nullptr;
    int x = 0;
    int y = 0;
    bool isMove = false;  // King or Rook
    bool directionConfirmed = false;
    bool up = false, left = false, right = false, down = false;
    SmoothMovement* movement = nullptr;
    engine::Vector3 targetPosition{0};
    engine::Quaternion targetRotation{1, 0, 0, 0};
    float positionDamp = 0;
    bool canSlide = false;
  };
  static constexpr std::size_t kShownObjects = 9;

  static std::array<engine::GameObject*, kShownObjects> ShownObjects(const GamePlayManager& gm);
  static engine::Button* BlackPanelFirstButton(const GamePlayManager& gm);
  void Track(ChessPiece* piece);
  bool Tracked(const ChessPiece* piece) const;

  std::vector<PieceState> pieces_;
  std::vector<ChessPiece*> trackedSorted_;

  std::array<std::array<ChessPiece*, 8>, 8> grid_{};
  std::vector<ChessPiece*> active_;
  ChessPiece* whiteKing_ = nullptr;
  ChessPiece* blackKing_ = nullptr;
  ChessPiece* selected_ = nullptr;
  MoveGrid allowedMoves_;
  std::vector<engine::GameObject*> inactiveWhite_;
  std::vector<engine::GameObject*> inactiveBlack_;

  std::vector<MoveRecord> allMoves_;
  bool rpcCheck_ = false, rpcCheckMate_ = false, rpcDraw_ = false;
  engine::Quaternion pawnRotationAngle_{1, 0, 0, 0};
  bool movedPawn_ = false, hasMoved_ = false, hasKilled_ = false, hasPromoted_ = false;
  int holdX_ = 0, holdY_ = 0;
  bool dontRayCast_ = false;
  ChessPiece* whitePieceToRemove_ = nullptr;
  bool gameOverRunning_ = false;
  int selectionX_ = -1, selectionY_ = -1;
  double playerRemainingTime_ = 0, aiRemainingTime_ = 0;
  engine::Text* activeTimer_ = nullptr;

  PieceType currentTurn_ = PieceType::White;
  bool timerStarted_ = false;
  double startTime_ = 0;
  int currentTurnIndex_ = 0;
  bool inCheck_ = false;
  GameState gameState_ = GameState::Over;
  std::string winnerName_;
  std::uint8_t winnerAvatar_ = 0;

  std::array<bool, kShownObjects> shown_{};
  bool blackFirstButtonUsable_ = false;
  std::uint64_t routinesMark_ = 0;
};
