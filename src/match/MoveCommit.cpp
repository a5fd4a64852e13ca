#include "match/MoveCommit.h"

#include <algorithm>
#include <cassert>

#include "match/GamePlayManager.h"
#include "match/MatchContext.h"
#include "match/Notation.h"
#include "match/PieceHost.h"
#include "rules/King.h"
#include "rules/Pawn.h"
#include "rules/Rook.h"

void MoveCommit::Apply(CommittedMove& move) {
  BoardModel& board = match_.board;
  for (std::size_t i = 0; i < move.records.size(); ++i) {
    const auto [fx, fy, tx, ty] = move.records[i];
    ChessPiece* piece = board.m_Piece[fx][fy];
    assert(piece && "a committed record starts on a piece");
    move.pieces.push_back(piece);
    if (ChessPiece* target = board.m_Piece[tx][ty]; target && target != piece) {
      Take(move, *target);
    }
    if (i == 0) {
      SetMovedFlags(*piece, move.records[i]);
    }
    board.m_Piece[fx][fy] = nullptr;
    piece->SetPosition(tx, ty);
    board.m_Piece[tx][ty] = piece;
  }
}

void MoveCommit::SetMovedFlags(ChessPiece& piece, const MoveRecord& record) {
  const auto [fx, fy, tx, ty] = record;
  if (auto* pawn = dynamic_cast<Pawn*>(&piece);
      pawn && !pawn->DirectionConfirmed && (tx == fx || ty == fy)) {
    CommitPawnAxis(*pawn, tx);
  } else if (auto* king = dynamic_cast<King*>(&piece)) {
    king->isMove = true;
  } else if (auto* rook = dynamic_cast<Rook*>(&piece)) {
    rook->isMove = true;
  }
}

void MoveCommit::Take(CommittedMove& move, ChessPiece& victim) {
  std::erase(match_.board.m_ActivePieces, &victim);
  if (auto* host = PieceHost::Of(&victim)) {
    (victim.m_PieceType == PieceType::Black ? match_.m_InactiveBlack : match_.m_InactiveWhite)
        .push_back(&host->gameObject());
  }
  move.taken.push_back(&victim);
}

ChessPiece* MoveCommit::Promote(CommittedMove& move, ChessPiece& pawn, int index, int x, int y) {
  Take(move, pawn);
  move.promotion = index;
  const std::size_t before = match_.board.m_ActivePieces.size();
  match_.SpawnChessMan(index, x, y);
  return match_.board.m_ActivePieces.size() > before ? match_.board.m_ActivePieces.back() : nullptr;
}

void MoveCommit::Commit(CommittedMove& move) {
  move.text = TextOf(move);
  Log().push_back(move.text);
  // By index: a listener may subscribe another.
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    listeners_[i](move);
  }
}

void MoveCommit::TakenBack() {
  for (std::size_t i = 0; i < takebackListeners_.size(); ++i) {
    takebackListeners_[i]();
  }
}

std::vector<std::string>& MoveCommit::Log() {
  return MatchContext::Current().moveLog;
}

std::string MoveCommit::TextOf(const CommittedMove& move) {
  if (move.records.empty()) {
    return "";
  }
  const MoveRecord& r = move.records.front();
  return FormatMove({{r[0], r[1]}, {r[2], r[3]}, PromotionLetter(move.promotion)});
}

void MoveCommit::CommitPawnAxis(Pawn& pawn, int x) {
  assert(!pawn.DirectionConfirmed);
  pawn.DirectionConfirmed = true;
  if (pawn.m_PieceType == PieceType::Black) {
    const bool leftwards = x < pawn.currentX;
    pawn.left = leftwards;
    pawn.down = !leftwards;
  } else {
    const bool rightwards = x > pawn.currentX;
    pawn.right = rightwards;
    pawn.up = !rightwards;
  }
}
