#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "match/GamePlayManager.h"
#include "match/GameTypes.h"
#include "match/MatchOutcome.h"
#include "rules/BoardModel.h"
#include "rules/MoveRecord.h"
#include "rules/PieceTypes.h"

class ChessPiece;
namespace engine {
class GameObject;
}  // namespace engine

// What the rules tool needs to try a move in the running match and take it back
// (--through-match): the board model, every piece's square and moved-flags and
// axes, the captured lists, the turn and the match state, the move log, the
// last move's records and flags, a pending promotion. Pieces spawned since (promotions)
// are destroyed and routines started since are stopped. Where pieces are
// heading on screen, the alerts and panels, the clocks and the winner are not
// taken back: no rule reads them, and nobody watches the tool's match. Nor is
// the game-over guard: once a tried move mated, the sequence it guards simply
// does not start again.
// Capture into the same object again and again: it keeps its buffers.
class MatchSnapshot {
 public:
  void Capture(GamePlayManager& gm);
  // Runs one frame of no time when pieces were spawned since, so that their
  // destruction takes effect.
  void Restore(GamePlayManager& gm) const;

  // Every field Restore covers, one per line: equal dumps mean an equal match
  // for the rules. Pieces are named by where the dump first meets them.
  static std::string Dump(const GamePlayManager& gm);

 private:
  struct PieceState {
    ChessPiece* piece = nullptr;
    int x = 0;
    int y = 0;
    bool isMove = false;  // King or Rook
    bool directionConfirmed = false;
    bool up = false, left = false, right = false, down = false;
  };
  void Track(ChessPiece* piece);
  bool Tracked(const ChessPiece* piece) const;

  std::vector<PieceState> pieces_;
  std::vector<ChessPiece*> trackedSorted_;

  std::array<std::array<ChessPiece*, 8>, 8> grid_{};
  std::vector<ChessPiece*> active_;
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

  PieceType currentTurn_ = PieceType::White;
  bool inCheck_ = false;
  GameState gameState_ = GameState::Over;
  std::optional<MatchOutcome> outcome_;
  std::size_t movesLogged_ = 0;
  std::uint64_t routinesMark_ = 0;
};
