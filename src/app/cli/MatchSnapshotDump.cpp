// The full text picture of a match that the snapshot's tests compare.
#include <cstdio>
#include <sstream>
#include <unordered_map>

#include "app/cli/MatchSnapshot.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Button.h"
#include "frontend/PlayerManager.h"
#include "match/PieceHost.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "presentation/SmoothMovement.h"
#include "rules/King.h"
#include "rules/Pawn.h"
#include "rules/Rook.h"

namespace {

std::string Fixed(float v) {
  char text[32];
  // Poses only: a rotation set again may differ in its last bits.
  std::snprintf(text, sizeof text, "%.4f", v == 0 ? 0.0f : v);
  return text;
}

std::string Pose(const engine::Vector3& p, const engine::Quaternion& q) {
  return Fixed(p.x) + "," + Fixed(p.y) + "," + Fixed(p.z) + " " + Fixed(q.w) + "," + Fixed(q.x) +
         "," + Fixed(q.y) + "," + Fixed(q.z);
}

// Names pieces by the order in which the dump first meets them, so that two
// matches in the same state dump alike whatever their addresses.
class Labels {
 public:
  std::string operator()(const void* p) {
    if (p == nullptr) {
      return "none";
    }
    auto [it, added] = ids_.try_emplace(p, static_cast<int>(ids_.size()));
    std::string name = "p";
    name += std::to_string(it->second);
    return name;
  }

 private:
  std::unordered_map<const void*, int> ids_;
};

void DumpPiece(std::ostream& out, Labels& label, const ChessPiece* piece) {
  out << "piece " << label(piece) << " colour " << int(piece->m_PieceType) << " kind "
      << int(piece->m_CharacterType) << " at " << piece->currentX << "," << piece->currentY;
  if (const auto* king = dynamic_cast<const King*>(piece)) {
    out << " isMove " << king->isMove;
  }
  if (const auto* rook = dynamic_cast<const Rook*>(piece)) {
    out << " isMove " << rook->isMove;
  }
  if (const auto* pawn = dynamic_cast<const Pawn*>(piece)) {
    out << " start " << pawn->StartX << "," << pawn->StartY << " confirmed "
        << pawn->DirectionConfirmed << " up " << pawn->up << " left " << pawn->left << " right "
        << pawn->right << " down " << pawn->down;
  }
  if (const auto* host = PieceHost::Of(piece)) {
    const engine::GameObject& object = host->gameObject();
    out << " object " << object.name << " active " << object.activeSelf() << " pose "
        << Pose(object.transform().position(), object.transform().rotation());
    if (auto* move = object.GetComponent<SmoothMovement>()) {
      const engine::Transform& target = move->TargetTransform();
      out << " target " << Pose(target.position(), target.rotation()) << " damp "
          << Fixed(move->_positionDamp) << " slide " << move->m_CanSlide;
    }
  }
  out << "\n";
}

}  // namespace

std::string MatchSnapshot::Dump(GamePlayManager& gm) {
  std::ostringstream out;
  Labels label;
  // The pieces in play name first, in their list's order.
  for (const ChessPiece* piece : gm.board.m_ActivePieces) {
    label(piece);
  }
  const BoardModel& board = gm.board;
  out << "turn " << int(TurnManager::CurrentTurn) << " timer " << TurnManager::timerStarted << " "
      << TurnManager::startTime << " index " << TurnManager::currentTurnIndex << " inCheck "
      << GamePlayManager::m_InCheck << " state " << int(ProjectManager::CurrentGameState)
      << " winner '" << PlayerManager::m_WinnerName << "' "
      << int(PlayerManager::m_WinnerAvatarIndex) << "\n";
  out << "flags check " << gm.RPC_check << " mate " << gm.RPC_checkMate << " draw " << gm.RPC_draw
      << " movedPawn " << gm.MovedPawn << " moved " << gm.hasMoved << " killed " << gm.hasKilled
      << " promoted " << gm.hasPromoted << " gameOver " << gm.gameOverRunning_ << "\n";
  out << "rotation " << Pose({0, 0, 0}, gm.PawnRotationAngle) << "\n";
  out << "moves";
  for (const auto& r : gm.AllMoves) {
    out << " [" << r[0] << "," << r[1] << "," << r[2] << "," << r[3] << "]";
  }
  out << "\n";
  out << "hold " << gm.m_HoldX << "," << gm.m_HoldY << " dontRayCast " << gm.m_DontRayCast
      << " toRemove " << label(gm.whitePieceToRemove) << " selection " << gm.selectionX << ","
      << gm.selectionY << " clocks " << gm.playerRemainingTime << " " << gm.AiRemainingTime
      << " activeTimer "
      << (gm.Txt_ActiveTimer == gm.m_TimerValue[0]   ? "0"
          : gm.Txt_ActiveTimer == gm.m_TimerValue[1] ? "1"
                                                     : "other")
      << "\n";
  out << "kings " << label(board.m_WhiteKing) << " " << label(board.m_BlackKing) << " selected "
      << label(board.m_SelectedPiece) << "\n";
  out << "allowed";
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) {
      if (board.allowedMoves(x, y)) {
        out << " " << x << "," << y;
      }
    }
  }
  out << "\n";
  for (int x = 0; x < 8; ++x) {
    for (int y = 0; y < 8; ++y) {
      if (const ChessPiece* piece = board.m_Piece[x][y]) {
        out << "square " << x << "," << y << " " << label(piece) << "\n";
      }
    }
  }
  for (const ChessPiece* piece : board.m_ActivePieces) {
    out << "active ";
    DumpPiece(out, label, piece);
  }
  for (const ChessPiece* piece : {gm.whitePieceToRemove, board.m_SelectedPiece}) {
    if (piece) {
      out << "held ";
      DumpPiece(out, label, piece);
    }
  }
  for (const auto* list : {&gm.m_InactiveWhite, &gm.m_InactiveBlack}) {
    for (engine::GameObject* object : *list) {
      out << "captured ";
      if (auto* host = object->GetComponent<PieceHost>()) {
        DumpPiece(out, label, &host->piece());
      } else {
        out << "\n";
      }
    }
    out << "--\n";
  }
  for (engine::GameObject* object : ShownObjects(gm)) {
    out << "shown " << (object ? object->name : "none") << " " << (object && object->activeSelf())
        << "\n";
  }
  const engine::Button* button = BlackPanelFirstButton(gm);
  out << "black first button " << (button && button->interactable) << "\n";
  out << "objects " << gm.engine().objectCount() << "\n";
  return out.str();
}
