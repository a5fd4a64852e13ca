// The computer's capture choice by piece values.
#include <algorithm>
#include <utility>

#include "engine/Log.h"
#include "match/BoardHighlights.h"
#include "match/GamePlayManager.h"
#include "rules/ChessPiece.h"
#include "rules/King.h"

void GamePlayManager::SelectRandomPiece(std::vector<ChessPiece*>& cp) {
  engine::Log::Debug("calling logic to select random piece");
  if (auto* highlights = BoardHighlights::instance()) {
    highlights->M_HideHighlights();
  }
  // Black must move: when every movable piece found a cheaper victim defended,
  // the random move draws from all of them.
  const std::vector<ChessPiece*> movable = cp;
  const auto handOver = [&] {
    board.m_SelectedPiece = nullptr;
    AllowComputerToPlayRandomOrSavingMove(cp.empty() ? movable : cp, false, nullptr);
  };

  std::vector<Square> targets;
  std::vector<Square> captureSquares;
  std::vector<ChessPiece*> attackers;  // parallel to captureSquares
  for (ChessPiece* p : cp) {
    if (!p) {
      continue;
    }
    board.allowedMoves = ComputerLegalSquares(*p);
    for (int x = 0; x < MoveGrid::kSize; ++x) {
      for (int y = 0; y < MoveGrid::kSize; ++y) {
        if (board.allowedMoves(x, y) && std::ranges::find(targets, Square{x, y}) == targets.end()) {
          targets.push_back({x, y});
        }
      }
    }
    // The first movable piece to reach a white piece is its attacker.
    for (const Square& s : targets) {
      const ChessPiece* there = board.m_Piece[s.x][s.y];
      if (there && there->m_PieceType == PieceType::White &&
          std::ranges::find(captureSquares, s) == captureSquares.end()) {
        captureSquares.push_back(s);
        attackers.push_back(p);
      }
    }
  }
  if (captureSquares.empty()) {
    handOver();
    return;
  }

  std::vector<std::pair<std::size_t, int>> victims;  // capture square index, value
  for (std::size_t k = 0; k < captureSquares.size(); ++k) {
    const ChessPiece& victim = *board.m_Piece[captureSquares[k].x][captureSquares[k].y];
    if (victim.m_CharacterType != CharacterType::King) {
      victims.push_back({k, ComputerPieceValue(victim.m_CharacterType)});
    }
  }
  // Only the white king stands within reach: white's own filters keep that from
  // happening in play, and a king is never taken.
  if (victims.empty()) {
    handOver();
    return;
  }
  std::ranges::stable_sort(victims, std::greater{}, &std::pair<std::size_t, int>::second);

  for (std::size_t j = 0; j < victims.size(); ++j) {
    ChessPiece* const attacker = attackers[victims[j].first];
    const int a = ComputerPieceValue(attacker->m_CharacterType);
    for (std::size_t i = 0; i < victims.size(); ++i) {
      board.m_SelectedPiece = attacker;
      const Square target = captureSquares[victims[i].first];
      const int v = victims[i].second;
      if (v >= a) {
        // Worth at least the attacker: taken whenever it is legal.
        if (CheckValidMoves(attacker, target.x, target.y)) {
          m_HoldX = target.x;
          m_HoldY = target.y;
          MoveChessman(target.x, target.y, attacker->currentX, attacker->currentY);
          HideThinkingText();
          return;
        }
        continue;
      }
      // A cheaper victim only when nothing white could answer on its square.
      if (IsFreeKill(target.x, target.y)) {
        // The attacker's legal squares, not its own reach: a pinned piece must
        // not capture and leave its king open.
        const MoveGrid legal = ComputerLegalSquares(*attacker);
        if (legal(target.x, target.y)) {
          engine::Log::Debug("no free kill");
          board.allowedMoves = legal;
          board.m_SelectedPiece = attacker;
          MoveChessman(target.x, target.y, 0, 0);
          HideThinkingText();
          return;
        }
        continue;
      }
      std::erase(cp, attacker);
      if (j + 1 == victims.size()) {
        handOver();
        return;
      }
    }
  }
  // Each attacker meets its own victim, which it reaches, so the walk above
  // always ends in a move or the hand-over; this keeps black moving regardless.
  handOver();
}

bool GamePlayManager::CheckValidMoves(ChessPiece* selectedPiece, int xcord, int ycord) {
  board.m_SelectedPiece = selectedPiece;
  board.allowedMoves = selectedPiece->PossibleMove(false);
  if (dynamic_cast<King*>(selectedPiece)) {
    PossibleKingMove(board.allowedMoves);
    return false;
  }
  // No grid from the filter means nothing restricts the piece: its squares stand.
  if (MaybeGrid restricted = M_AllowedMovesInPotentialAttack(*selectedPiece, board.allowedMoves)) {
    board.allowedMoves = *restricted;
  }
  return board.allowedMoves(xcord, ycord);
}
