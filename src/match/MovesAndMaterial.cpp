#include "match/MovesAndMaterial.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "match/GamePlayManager.h"
#include "match/MoveCommit.h"
#include "match/TurnManager.h"
#include "presentation/MoveList.h"
#include "rules/BoardModel.h"
#include "rules/ChessPiece.h"

namespace {

int ValueOf(CharacterType type) {
  switch (type) {
    case CharacterType::Queen:
      return 9;
    case CharacterType::Rook:
      return 5;
    case CharacterType::Bishop:
    case CharacterType::Knight:
      return 3;
    case CharacterType::Pawn:
      return 1;
    case CharacterType::King:
      break;
  }
  return 0;
}

}  // namespace

int MovesAndMaterial::MaterialOf(const BoardModel& board, PieceType side) {
  int total = 0;
  for (const auto& column : board.m_Piece) {
    for (const ChessPiece* piece : column) {
      if (piece && piece->m_PieceType == side) {
        total += ValueOf(piece->m_CharacterType);
      }
    }
  }
  return total;
}

void MovesAndMaterial::LateUpdate() {
  const auto& log = MoveCommit::Log();
  const std::string last = log.empty() ? std::string() : log.back();
  if (log.size() != shownMoves_ || last != shownLast_) {
    Refresh();
  }
}

void MovesAndMaterial::Refresh() {
  const auto& log = MoveCommit::Log();
  shownMoves_ = log.size();
  shownLast_ = log.empty() ? std::string() : log.back();
  if (list) {
    list->Show(log, static_cast<int>(log.size()) - 1);
  }
  const GamePlayManager* match = gameObject().GetComponent<GamePlayManager>();
  if (!match) {
    return;
  }
  // White is turn index 1.
  const PieceType local = TurnManager::myTurnIndex() == 2 ? PieceType::Black : PieceType::White;
  const int lead = MaterialOf(match->board, local) - MaterialOf(match->board, Opposite(local));
  for (int i = 0; i < 2; ++i) {
    if (engine::Text* text = material[i].get()) {
      const int ahead = i == 0 ? lead : -lead;
      text->text = ahead > 0 ? "+" + std::to_string(ahead) : "";
    }
  }
}
