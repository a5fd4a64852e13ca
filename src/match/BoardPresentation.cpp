/*
 * Turns what the rules decide into motion of the scene's objects. Spawn makes a piece's object and
 * attaches its SmoothMovement; later calls find that component through MovementOf and mostly set a
 * target for it to head for, so a piece without one is skipped. Follow is the entry point after a
 * committed move: it glides the moved pieces, applies a replayed pawn's turn and lays out the
 * captured rows.
 */
#include "match/BoardPresentation.h"

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PrefStore.h"
#include "match/GamePlayManager.h"
#include "match/MoveCommit.h"
#include "match/PieceHost.h"
#include "presentation/SmoothMovement.h"

namespace {

// Prints w last, while the constructor takes it first: the unturned {1, 0, 0, 0} reads as x, y and
// z zero, w one.
std::string RotationText(const engine::Quaternion& q) {
  return "(" + std::to_string(q.x) + ", " + std::to_string(q.y) + ", " + std::to_string(q.z) +
         ", " + std::to_string(q.w) + ")";
}

}  // namespace

SmoothMovement* BoardPresentation::MovementOf(const ChessPiece& piece) {
  auto* host = PieceHost::Of(&piece);
  return host ? host->gameObject().GetComponent<SmoothMovement>() : nullptr;
}

ChessPiece* BoardPresentation::Spawn(int index, int x, int y) {
  // Checked before anything is created, so a refused spawn leaves no object behind and the caller
  // gets null.
  if (index < 0 || index >= static_cast<int>(match_.chessmanTemplates.size()) ||
      !MoveGrid::OnBoard(x, y)) {
    engine::Log::Error("cannot spawn piece " + std::to_string(index) + " on " + std::to_string(x) +
                       "," + std::to_string(y));
    return nullptr;
  }
  engine::GameObject& object =
      match_.engine().Instantiate(match_.chessmanTemplates.at(index),
                                  GamePlayManager::GetTileCenter(x, y), &match_.transform());
  // A template must carry a PieceHost, as the component is used without a null check.
  ChessPiece& piece = object.GetComponent<PieceHost>()->piece();
  if (piece.m_PieceType == PieceType::Black && (piece.m_CharacterType == CharacterType::Pawn ||
                                                piece.m_CharacterType == CharacterType::Knight)) {
    // Black pawns and knights face white.
    object.transform().rotation(engine::AngleAxis(-180, {0, 1, 0}) * object.transform().rotation());
  }
  const engine::Engine& e = match_.engine();
  SmoothMovement::AttachTo(
      object, piece.m_CharacterType,
      AnimationSpeedFromName(e.hasPrefs() ? e.prefs().GetString(kAnimationSpeedKey) : ""));
  return &piece;
}

void BoardPresentation::Follow(const CommittedMove& move) {
  if (move.source != MoveSource::Opponent) {
    for (std::size_t i = 0; i < move.pieces.size(); ++i) {
      Glide(*move.pieces[i], move.records[i][2], move.records[i][3], true);
    }
  } else {
    // A replayed piece sets off at once, and only then takes the turn the
    // message carries: the mover's phone turned its pawn as it moved, and the
    // first piece to move here takes that turn.
    bool turnPending = move.movedPawn;
    // pieces and records run in parallel: records[i] belongs to pieces[i], and its entries 2 and 3
    // are the target square.
    for (std::size_t i = 0; i < move.pieces.size(); ++i) {
      Glide(*move.pieces[i], move.records[i][2], move.records[i][3], false);
      if (!turnPending) {
        continue;
      }
      // The dot product with the unturned quaternion is simply w, the cosine of half the angle. A
      // 90 degree turn gives about 0.707 and is applied; a value above 0.999999 means practically
      // no turn and is left out.
      if (glm::dot(move.pawnRotation, engine::Quaternion{1, 0, 0, 0}) <= 0.999999f) {
        engine::Log::Debug("inside rotation method and  rotating at " +
                           RotationText(move.pawnRotation));
        if (auto* movement = MovementOf(*move.pieces[i])) {
          movement->TargetTransform().rotation(move.pawnRotation);
        }
        turnPending = false;
      } else {
        engine::Log::Debug("not using previous rotation value");
      }
    }
  }
  if (!move.taken.empty()) {
    LayOutCaptured();
  }
}

void BoardPresentation::Glide(ChessPiece& piece, int x, int y, bool afterTurn) {
  if (auto* movement = MovementOf(piece)) {
    const engine::Vector3 centre = GamePlayManager::GetTileCenter(x, y);
    const float distance = glm::length(centre - movement->transform().position());
    // Board squares are one unit wide, so one square gives 0.2, two give 0.4, and three or more
    // are held at 0.5. The distance counts from where the object is now, even in mid-glide. The
    // rotation damping is handed back unchanged.
    movement->SetDamp(std::clamp(distance / 5.0f, 0.2f, 0.5f), movement->_rotationDamp);
    if (afterTurn) {
      movement->TargetPosition(centre);  // a pawn turning to its axis waits for the turn
    } else {
      movement->TargetTransform().position(centre);
    }
  }
}

engine::Quaternion BoardPresentation::FacePawnAxis(ChessPiece& pawn, const engine::Vector3& from,
                                                   const engine::Vector3& to) {
  const engine::Quaternion q = match_.CalculateAngle(from, to);
  if (auto* movement = MovementOf(pawn)) {
    engine::Vector3 facing = engine::EulerAngles(q);
    // The 6 degrees go only into the local target; the returned turn does not include them.
    facing.y += 6;
    movement->TargetTransform().eulerAngles(facing);
  }
  return q;
}

void BoardPresentation::LayOutCaptured() {
  auto layOut = [](const std::vector<engine::GameObject*>& pieces, float firstColumnX,
                   float columnStep) {
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      auto* movement = pieces[k]->GetComponent<SmoothMovement>();
      if (!movement) {
        continue;
      }
      movement->m_CanSlide = false;
      // Whole-number division fills a column of ten before starting the next. Index 12 gets column
      // 1, row 2: for white x = -2.75 and z = 6. A piece skipped for want of a SmoothMovement
      // still uses up its slot.
      const float column = static_cast<float>(k / 10);
      const float row = static_cast<float>(k % 10);
      movement->TargetTransform().position({firstColumnX + column * columnStep,
                                            SmoothMovement::kBesideBoardHeight,
                                            7.5f - row * 0.75f});
    }
  };
  // The board spans x from 0 to 8, so white's columns grow leftwards from -2 and black's
  // rightwards from 10, both away from the board.
  layOut(match_.m_InactiveWhite, -2.0f, -0.75f);
  layOut(match_.m_InactiveBlack, 10.0f, 0.75f);
}
