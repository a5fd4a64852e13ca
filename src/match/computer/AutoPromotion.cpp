// The computer's promotion: each candidate stands on the square in turn and
// the one that could capture most white pieces is kept.
#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "match/GamePlayManager.h"
#include "match/PieceHost.h"
#include "match/computer/LevelPlayer.h"
#include "match/computer/PieceNames.h"
#include "rules/ChessPiece.h"

namespace {

// Black templates, also the order of the trials: the queen wins every tie.
constexpr int kQueen = 7;
constexpr int kRook = 10;
constexpr int kKnight = 8;
constexpr int kBishop = 9;

int TemplateOf(const std::string& name) {
  if (name == "Rook") {
    return kRook;
  }
  if (name == "Knight") {
    return kKnight;
  }
  if (name == "Bishop") {
    return kBishop;
  }
  return kQueen;
}

}  // namespace

void GamePlayManager::AutoPromoteBlackPieces() {
  // A searching level has chosen its piece with its move.
  if (const auto* level = gameObject().GetComponent<LevelPlayer>()) {
    if (const auto kind = level->PendingPromotion()) {
      M_PawnEndPosition(*kind == CharacterType::Rook     ? kRook
                        : *kind == CharacterType::Knight ? kKnight
                        : *kind == CharacterType::Bishop ? kBishop
                                                         : kQueen);
      return;
    }
  }
  StartCoroutine(AddDelay({kQueen, kRook, kKnight, kBishop}));
}

engine::Routine GamePlayManager::AddDelay(std::vector<int> indexes) {
  std::vector<Square> promotionPieceTotalMoves;
  std::vector<KillCountEntry> KillCount;
  // The trials overwrite the square: remember what the pawn captured there.
  whitePieceToRemove = board.m_Piece[m_HoldX][m_HoldY];
  for (std::size_t t = 0; t < indexes.size(); ++t) {
    SpawnChessMan(indexes[t], m_HoldX, m_HoldY);
    CalculateCurrentPieceMoves(*board.m_ActivePieces.back(), promotionPieceTotalMoves, 0,
                               KillCount);
    if (t + 1 < indexes.size()) {
      co_await engine::WaitForSeconds{kPromotionTrialWait};
      if (!ComputerMayAct()) {
        co_return;
      }
    }
  }
  std::ranges::stable_sort(KillCount, std::greater{}, &KillCountEntry::second);
  engine::Log::Debug("piece with highest kill count is =" + KillCount.front().first);
  M_PawnEndPosition(TemplateOf(KillCount.front().first));
}

void GamePlayManager::CalculateCurrentPieceMoves(ChessPiece& chessPiece,
                                                 std::vector<Square>& promotionPieceTotalMoves,
                                                 int Count,
                                                 std::vector<KillCountEntry>& killcount) {
  const char* const typeName = piecenames::CharacterTypeName(chessPiece.m_CharacterType);
  engine::Log::Debug("selected piece is " + piecenames::Describe(&chessPiece) + " of type " +
                     typeName);
  board.allowedMoves = chessPiece.PossibleMove(false);
  // No grid from the filter means nothing restricts the piece: its squares stand.
  if (MaybeGrid restricted = M_AllowedMovesInPotentialAttack(chessPiece, board.allowedMoves)) {
    board.allowedMoves = *restricted;
  }
  for (int x = 0; x < MoveGrid::kSize; ++x) {
    for (int y = 0; y < MoveGrid::kSize; ++y) {
      if (board.allowedMoves(x, y)) {
        promotionPieceTotalMoves.push_back({x, y});
      }
    }
  }
  for (const Square& s : promotionPieceTotalMoves) {
    if (board.m_Piece[s.x][s.y]) {
      engine::Log::Debug("killable piece found for " + piecenames::Describe(board.m_SelectedPiece) +
                         " and killable move count is " + std::to_string(Count));
      ++Count;
    }
  }
  killcount.push_back({typeName, Count});
  promotionPieceTotalMoves.clear();

  board.m_Piece[chessPiece.currentX][chessPiece.currentY] = nullptr;
  std::erase(board.m_ActivePieces, &chessPiece);
  if (auto* host = PieceHost::Of(&chessPiece)) {
    engine().Destroy(host->gameObject());
  }
}
