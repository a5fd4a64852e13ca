// The computer's turn: the thinking time, the movable pieces and the random or
// saving move onto a square that no white piece can reach.
#include <algorithm>
#include <cassert>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "match/GamePlayManager.h"
#include "match/GameTypes.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "match/computer/ComputerLevel.h"
#include "match/computer/LevelPlayer.h"
#include "rules/ChessPiece.h"

int GamePlayManager::ComputerPieceValue(CharacterType type) {
  switch (type) {
    case CharacterType::King:
      return 20;
    case CharacterType::Queen:
      return 9;
    case CharacterType::Rook:
      return 5;
    case CharacterType::Knight:
    case CharacterType::Bishop:
      return 3;
    case CharacterType::Pawn:
      return 1;
  }
  return 0;
}

bool GamePlayManager::ComputerMayAct() const {
  return ProjectManager::CurrentGameState() == GameState::Play &&
         TurnManager::CurrentTurn() == PieceType::Black;
}

void GamePlayManager::HideThinkingText() {
  if (ThinkingText) {
    ThinkingText->SetActive(false);
  }
}

MoveGrid GamePlayManager::ComputerLegalSquares(ChessPiece& piece) {
  // Sliders look through the selected piece: select this one, as a touch would,
  // so that no other selection hides a pin.
  board.m_SelectedPiece = &piece;
  return legality.LegalSquares(piece);
}

void GamePlayManager::ComputerThinkingTime() {
  noSafeSquareThisTurn_.clear();
  // A searching level when the player chose one; Classic otherwise, and when
  // the board cannot be searched.
  if (const Opponent o = StoredOpponent(engine().prefs()); !o.classic()) {
    if (LevelPlayer::Of(*this).Think(o.level)) {
      return;
    }
  }
  thinking_ = StartCoroutine(ThinkingTime());
}

void GamePlayManager::CancelComputerTurn() {
  for (engine::RoutineHandle* routine : {&thinking_, &CalculateRandom}) {
    if (*routine) {
      StopCoroutine(*routine);
      *routine = {};
    }
  }
  if (auto* level = gameObject().GetComponent<LevelPlayer>()) {
    level->Cancel();
  }
  // The analysis holds pieces a takeback may take off the board.
  noSafeSquareThisTurn_.clear();
  BlackPiecePositions.clear();
  WhitePieceAvailbleMoves.clear();
  BlackPiecesWhichAreUnderAttack.clear();
  board.m_SelectedPiece = nullptr;
  HideThinkingText();
}

engine::Routine GamePlayManager::ThinkingTime() {
  co_await engine::WaitForSeconds{kThinkingDelay};
  if (!ComputerMayAct()) {
    co_return;
  }
  if (ThinkingText) {
    ThinkingText->SetActive(true);
  }
  co_await engine::WaitForSeconds{kThinkingTime};
  if (!ComputerMayAct()) {
    HideThinkingText();
    co_return;
  }
  CheckWhetherCpuPiecesAreBeingKilled();
}

void GamePlayManager::CheckMovablePieces() {
  std::vector<ChessPiece*> cp;
  for (ChessPiece* p : board.m_ActivePieces) {
    if (!p || p->m_PieceType != PieceType::Black) {
      continue;
    }
    board.allowedMoves = ComputerLegalSquares(*p);
    if (board.allowedMoves.Any() && std::ranges::find(cp, p) == cp.end()) {
      cp.push_back(p);
    }
  }
  SelectRandomPiece(cp);
  cp.clear();
}

void GamePlayManager::AllowComputerToPlayRandomOrSavingMove(std::vector<ChessPiece*> cp,
                                                            bool isSaving,
                                                            ChessPiece* pieceToSave) {
  engine::Log::Debug("calling logic to play random or saving move");
  // One such routine at a time; a routine handing over to the next ends here.
  if (CalculateRandom) {
    StopCoroutine(CalculateRandom);
  }
  CalculateRandom = StartCoroutine(AddDelayForCalculation(std::move(cp), isSaving, pieceToSave));
}

engine::Routine GamePlayManager::AddDelayForCalculation(std::vector<ChessPiece*> cp, bool isSaving,
                                                        ChessPiece* pieceToSave) {
  // The first step runs inside the starting call, before the caller empties its cp.
  assert(!isSaving || pieceToSave);
  int randomPieceIndex = 0;
  std::vector<Square> randomPieceAllowedMoves;
  ChessPiece* SelectedPiece = pieceToSave;
  // Every movable piece was found without a safe square this turn: black must
  // still move, so the drawn piece goes to any of its legal squares.
  bool anyLegalSquare = false;
  if (!isSaving) {
    std::vector<ChessPiece*> candidates;
    for (ChessPiece* p : cp) {
      if (p && std::ranges::find(noSafeSquareThisTurn_, p) == noSafeSquareThisTurn_.end()) {
        candidates.push_back(p);
      }
    }
    if (candidates.empty()) {
      if (cp.empty()) {
        engine::Log::Debug("no black piece can move");
        HideThinkingText();
        co_return;
      }
      candidates = cp;
      anyLegalSquare = true;
      engine::Log::Debug("no safe square for any black piece");
    }
    randomPieceIndex = engine().random().Range(static_cast<int>(candidates.size()));
    SelectedPiece = candidates[randomPieceIndex];
  }
  if (!SelectedPiece) {
    HideThinkingText();
    co_return;
  }
  const MoveGrid AllowedMoves = ComputerLegalSquares(*SelectedPiece);
  // Nothing stays selected over the waits: a touch must find no piece to move.
  board.m_SelectedPiece = nullptr;
  for (int x = 0; x < MoveGrid::kSize; ++x) {
    for (int y = 0; y < MoveGrid::kSize; ++y) {
      if (AllowedMoves(x, y)) {
        randomPieceAllowedMoves.push_back({x, y});
      }
    }
  }

  // The safe-square filter: every piece on the board costs its wait.
  for (std::size_t i = 0; !anyLegalSquare && i < board.m_ActivePieces.size(); ++i) {
    co_await engine::WaitForSeconds{kSafeSquareWaitPerPiece};
    if (!ComputerMayAct()) {
      HideThinkingText();
      co_return;
    }
    if (i >= board.m_ActivePieces.size()) {
      break;
    }
    ChessPiece* w = board.m_ActivePieces[i];
    // In check every legal square counts as safe.
    if (!w || w->m_PieceType != PieceType::White || m_InCheck()) {
      continue;
    }
    // No king case here: a white king's own squares count.
    MoveGrid reach = w->PossibleMove(false);
    if (MaybeGrid restricted = legality.M_AllowedMovesInPotentialAttack(*w, reach)) {
      reach = *restricted;
    }
    std::erase_if(randomPieceAllowedMoves, [&](const Square& s) { return reach(s.x, s.y); });
  }

  if (randomPieceAllowedMoves.empty()) {
    if (std::ranges::find(noSafeSquareThisTurn_, SelectedPiece) == noSafeSquareThisTurn_.end()) {
      noSafeSquareThisTurn_.push_back(SelectedPiece);
    }
    StopCoroutine(CalculateRandom);
    if (isSaving) {
      if (!BlackPiecesWhichAreUnderAttack.empty()) {
        BlackPiecesWhichAreUnderAttack.erase(BlackPiecesWhichAreUnderAttack.begin());
      }
      if (!BlackPiecesWhichAreUnderAttack.empty()) {
        AllowComputerToPlayRandomOrSavingMove({}, true,
                                              BlackPiecesWhichAreUnderAttack.front().piece);
        co_return;
      }
    }
    CheckMovablePieces();
    co_return;
  }

  const int k = engine().random().Range(static_cast<int>(randomPieceAllowedMoves.size()));
  m_HoldX = randomPieceAllowedMoves[k].x;
  m_HoldY = randomPieceAllowedMoves[k].y;
  board.m_SelectedPiece = SelectedPiece;
  board.allowedMoves = AllowedMoves;
  MoveChessman(m_HoldX, m_HoldY, SelectedPiece->currentX, SelectedPiece->currentY);
  HideThinkingText();
}
