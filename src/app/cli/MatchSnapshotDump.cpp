// The text picture of what a snapshot restores, which its tests compare.
#include <sstream>
#include <unordered_map>

#include "app/cli/MatchSnapshot.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "match/PieceHost.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "rules/King.h"
#include "rules/Pawn.h"
#include "rules/Rook.h"

namespace {

// Names pieces by the order in which the dump first meets them, so that two
// matches in the same state dump alike whatever their addresses.
class Labels {
 public:
  std::string operator()(const void* p) {
    if (p == nullptr) {
      return "none";
    }
    auto [it, added] = ids_.try_emplace(p, static_cast<int>(ids_.size()));
    return "p" + std::to_string(it->second);
  }

 private:
  std::unordered_map<const void*, int> ids_;
};

void DumpPiece(std::ostream& out, Labels& label, const ChessPiece* piece) {
  out << "piece " << label(piece) << " colour " << int(piece->m_PieceType) << " kind "
      << int(piece->m_CharacterType) << " at " << piece->currentX << "," << piece->currentY;
  switch (piece->m_CharacterType) {
    case CharacterType::King:
      out << " isMove " << static_cast<const King*>(piece)->isMove;
      break;
    case CharacterType::Rook:
      out << " isMove " << static_cast<const Rook*>(piece)->isMove;
      break;
    case CharacterType::Pawn: {
      const auto* pawn = static_cast<const Pawn*>(piece);
      out << " start " << pawn->StartX << "," << pawn->StartY << " confirmed "
          << pawn->DirectionConfirmed << " up " << pawn->up << " left " << pawn->left << " right "
          << pawn->right << " down " << pawn->down;
      break;
    }
    default:
      break;
  }
  out << "\n";
}

}  // namespace

std::string MatchSnapshot::Dump(const GamePlayManager& gm) {
  std::ostringstream out;
  Labels label;
  // The pieces in play name first, in their list's order.
  const BoardModel& board = gm.board;
  for (const ChessPiece* piece : board.m_ActivePieces) {
    label(piece);
  }
  out << "turn " << int(TurnManager::CurrentTurn()) << " inCheck " << GamePlayManager::m_InCheck()
      << " state " << int(ProjectManager::CurrentGameState()) << "\n";
  out << "log";
  for (const std::string& move : MoveCommit::Log()) {
    out << " " << move;
  }
  out << "\n";
  out << "flags check " << gm.RPC_check << " mate " << gm.RPC_checkMate << " draw " << gm.RPC_draw
      << " movedPawn " << gm.MovedPawn << " moved " << gm.hasMoved << " killed " << gm.hasKilled
      << " promoted " << gm.hasPromoted << "\n";
  const engine::Quaternion& q = gm.PawnRotationAngle;
  out << "rotation " << q.w << "," << q.x << "," << q.y << "," << q.z << "\n";
  out << "moves";
  for (const auto& r : gm.AllMoves) {
    out << " [" << r[0] << "," << r[1] << "," << r[2] << "," << r[3] << "]";
  }
  out << "\n";
  out << "hold " << gm.m_HoldX << "," << gm.m_HoldY << " dontRayCast " << gm.m_DontRayCast
      << " toRemove " << label(gm.whitePieceToRemove) << "\n";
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
  out << "objects " << gm.engine().objectCount() << "\n";
  return out.str();
}
