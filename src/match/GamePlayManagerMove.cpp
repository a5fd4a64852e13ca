// Carrying out a move: capture, castling, the pawn's axis, promotion, and the
// search and check test that follow every move.
#include <algorithm>
#include <cmath>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "frontend/PlayerManager.h"
#include "frontend/UIManager.h"
#include "match/BoardHighlights.h"
#include "match/GamePlayManager.h"
#include "match/GameTypes.h"
#include "match/PieceHost.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "online/NetworkController.h"
#include "presentation/SmoothMovement.h"
#include "rules/Castling.h"
#include "rules/King.h"
#include "rules/MoveRecord.h"
#include "rules/Pawn.h"
#include "rules/Rook.h"

namespace {

SmoothMovement* MovementOf(const ChessPiece& piece) {
  auto* host = PieceHost::Of(&piece);
  return host ? host->gameObject().GetComponent<SmoothMovement>() : nullptr;
}

engine::GameObject* ObjectOf(const ChessPiece& piece) {
  auto* host = PieceHost::Of(&piece);
  return host ? &host->gameObject() : nullptr;
}

bool Online() {
  return ProjectManager::Mode() == GameType::Online;
}

// Offline the computer picks black's piece, so no choice on the black panel may
// be pressed then; online the person playing black picks.
void SetButtonsUsable(engine::GameObject& panel, bool usable) {
  if (auto* button = panel.GetComponent<engine::Button>()) {
    button->interactable = usable;
  }
  for (engine::Transform* child : panel.transform().children()) {
    SetButtonsUsable(*child->gameObject(), usable);
  }
}

}  // namespace

// prevX and prevY are what the callers pass (the square the computer's piece
// leaves); no step of the move reads them.
void GamePlayManager::MoveChessman(int x, int y, [[maybe_unused]] int prevX,
                                   [[maybe_unused]] int prevY) {
  RPC_check = RPC_draw = RPC_checkMate = false;
  AllMoves.clear();
  if (!board.allowedMoves(x, y) || !board.m_SelectedPiece) {
    board.m_SelectedPiece = nullptr;
    engine::Log::Debug("cannot move at selected place");
    M_ResetTime();
    return;
  }
  ChessPiece& p = *board.m_SelectedPiece;
  ChessPiece* target = board.m_Piece[x][y];

  auto* pawn = dynamic_cast<Pawn*>(&p);
  if (pawn && !pawn->DirectionConfirmed) {
    const bool straight = x == p.currentX || y == p.currentY;
    if (straight) {
      auto* host = PieceHost::Of(&p);
      const engine::Vector3 from =
          host ? host->transform().position() : GetTileCenter(p.currentX, p.currentY);
      const engine::Quaternion q = CalculateAngle(from, GetTileCenter(x, y));
      if (auto* move = MovementOf(p)) {
        engine::Vector3 facing = engine::EulerAngles(q);
        facing.y += 6;
        move->TargetTransform().eulerAngles(facing);
      }
      MovedPawn = true;
      PawnRotationAngle = q;
      CommitPawnAxis(*pawn, x);
    }
  } else {
    PawnRotationAngle = engine::Quaternion{1, 0, 0, 0};
  }

  if (pawn && Pawn::OnPromotionLine(TurnManager::CurrentTurn(), x, y)) {
    PromotionPath(p, x, y);
    TurnManager::StopTimer();
    M_ResetTime();
    return;
  }

  if (auto* rook = dynamic_cast<Rook*>(&p)) {
    rook->isMove = true;
  }

  if (target && target->m_PieceType != TurnManager::CurrentTurn()) {
    Capture(*target);
    hasMoved = false;
    hasKilled = true;
    engine().Vibrate();
  } else {
    hasMoved = true;
    hasKilled = false;
  }

  const int fromX = p.currentX;
  const int fromY = p.currentY;
  board.m_Piece[fromX][fromY] = nullptr;
  AllMoves.push_back(MakeMoveRecord(fromX, fromY, x, y));
  Glide(p, x, y);

  if (m_CheckAlert) {
    m_CheckAlert->SetActive(false);
  }
  m_InCheck() = false;

  if (auto* king = dynamic_cast<King*>(&p)) {
    const CastlingRoute* castling = king->isMove ? nullptr : FindCastlingRoute(fromX, fromY, x, y);
    if (ChessPiece* rook = castling ? board.m_Piece[castling->rookX][castling->rookY] : nullptr) {
      AllMoves.push_back(
          MakeMoveRecord(castling->rookX, castling->rookY, castling->rookToX, castling->rookToY));
      board.m_Piece[castling->rookX][castling->rookY] = nullptr;
      Glide(*rook, castling->rookToX, castling->rookToY);
    }
    king->isMove = true;
  }

  M_ChangeTurn();
  EndOfMoveSearch();
  board.m_SelectedPiece = nullptr;
  CheckTest();

  if (Online()) {
    if (auto* net = NetworkController::instance()) {
      net->PlaySounds(hasMoved, hasKilled, hasPromoted, RPC_check, RPC_checkMate);
      if (RPC_checkMate) {
        net->InstantGameOver(PlayerManager::m_WinnerName(), PlayerManager::m_WinnerAvatarIndex());
        // The loser's phone ends its match on the call; this one must not wait
        // for the loser to leave, which may never come.
        M_OnGameOver();
      } else {
        net->MoveOpponentpiece(PawnRotationAngle,
                               static_cast<std::int16_t>(TurnManager::CurrentTurn()), AllMoves, 0,
                               RPC_draw, RPC_checkMate, RPC_check, MovedPawn);
      }
    }
  } else {
    PlaySounds(hasMoved, hasKilled, hasPromoted, RPC_check, RPC_checkMate);
    if (RPC_checkMate) {
      M_OnGameOver();
    }
  }
  board.m_SelectedPiece = nullptr;
  TurnManager::StopTimer();
  M_ResetTime();
}

void GamePlayManager::CommitPawnAxis(Pawn& pawn, int x) {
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

void GamePlayManager::Glide(ChessPiece& piece, int x, int y) {
  const engine::Vector3 centre = GetTileCenter(x, y);
  if (auto* move = MovementOf(piece)) {
    const float distance = glm::length(centre - move->transform().position());
    move->_positionDamp = std::clamp(distance / 5.0f, 0.2f, 0.5f);
    move->TargetPosition(centre);
  }
  piece.SetPosition(x, y);
  board.m_Piece[x][y] = &piece;
}

void GamePlayManager::Capture(ChessPiece& victim) {
  std::erase(board.m_ActivePieces, &victim);
  if (auto* object = ObjectOf(victim)) {
    (victim.m_PieceType == PieceType::Black ? m_InactiveBlack : m_InactiveWhite).push_back(object);
  }
  RepositionInactivePieces();
}

void GamePlayManager::EndOfMoveSearch() {
  // A declared draw has ended the match already; a bare king that also has no
  // move must not end it a second time as a win.
  if (RPC_draw || legality.SideToMoveHasAMove()) {
    return;
  }
  if (Online() || TurnManager::CurrentTurn() == PieceType::Black) {
    PlayerManager::MyPlayerWins();
  } else {
    PlayerManager::OppositePlayerWins();
  }
  if (TurnManager::CurrentTurnIndex() != TurnManager::myTurnIndex()) {
    UIManager::UpdateLast("Win");
  }
  if (m_CheckMateAlert) {
    m_CheckMateAlert->SetActive(true);
  }
  RPC_checkMate = true;
}

// The side that moved gives check; the mate alert stands alone.
void GamePlayManager::CheckTest() {
  for (ChessPiece* piece : board.m_ActivePieces) {
    if (piece->m_PieceType == TurnManager::CurrentTurn() || !piece->M_CanKillKing()) {
      continue;
    }
    if (m_CheckAlert && !RPC_checkMate) {
      m_CheckAlert->SetActive(true);
    }
    m_InCheck() = true;
    RPC_check = true;
  }
}

engine::Quaternion GamePlayManager::CalculateAngle(const engine::Vector3& from,
                                                   const engine::Vector3& to) {
  const engine::Quaternion q = engine::FromToRotation({1, 0, 1}, to - from);
  engine::Log::Debug("angle " + std::to_string(engine::EulerAngles(q).y));
  return q;
}

void GamePlayManager::PlaySounds(bool moved, bool killed, bool promoted, bool checked,
                                 bool checkMated) {
  auto play = [this](const std::shared_ptr<engine::AudioClip>& clip) {
    if (gameSounds) {
      gameSounds->clip(clip);
      gameSounds->Play();
    }
  };
  if (moved && !killed && !promoted && !checked && !checkMated) {
    play(pieceMove);
  }
  if (killed) {
    play(checked ? checkSound : pieceKill);
  } else if (checked) {
    play(checkSound);
  }
  if (promoted) {
    play(promotionSound);
  }
  if (checkMated) {
    play(checkMateSound);
  }
  engine::Log::Debug(std::string("promoted=") + (promoted ? "True" : "False"));
}

void GamePlayManager::RepositionInactivePieces() {
  auto layOut = [](const std::vector<engine::GameObject*>& pieces, float firstColumnX,
                   float columnStep) {
    for (std::size_t k = 0; k < pieces.size(); ++k) {
      auto* move = pieces[k]->GetComponent<SmoothMovement>();
      if (!move) {
        continue;
      }
      move->m_CanSlide = false;
      const float column = static_cast<float>(k / 10);
      const float row = static_cast<float>(k % 10);
      move->TargetTransform().position({firstColumnX + column * columnStep,
                                        SmoothMovement::kBesideBoardHeight, 7.5f - row * 0.75f});
    }
  };
  layOut(m_InactiveWhite, -2.0f, -0.75f);
  layOut(m_InactiveBlack, 10.0f, 0.75f);
}

void GamePlayManager::M_ResetTime() {
  if (auto* highlights = BoardHighlights::instance()) {
    highlights->M_HideHighlights();
  }
}

void GamePlayManager::PromotionPath(ChessPiece& pawn, int x, int y) {
  AllMoves.push_back(MakeMoveRecord(pawn.currentX, pawn.currentY, x, y));
  m_HoldX = x;
  m_HoldY = y;
  if (TurnManager::CurrentTurn() == PieceType::White) {
    if (m_WhiteChessManPiecesPanel) {
      m_WhiteChessManPiecesPanel->SetActive(true);
    }
  } else if (m_BlackChessManPiecesPanel) {
    m_BlackChessManPiecesPanel->SetActive(true);
    SetButtonsUsable(*m_BlackChessManPiecesPanel, Online());
  }
  m_DontRayCast = true;
  if (ChessPiece* target = board.m_Piece[x][y]) {
    std::erase(board.m_ActivePieces, target);
  }
  board.m_Piece[pawn.currentX][pawn.currentY] = nullptr;
  if (!Online() && TurnManager::CurrentTurn() == PieceType::Black && computerPlaysBlack) {
    AutoPromoteBlackPieces();
  }
}

void GamePlayManager::M_PawnEndPosition(int index) {
  ChessPiece* pawn = board.m_SelectedPiece;
  if (!pawn || !m_DontRayCast || ProjectManager::CurrentGameState() != GameState::Play) {
    engine::Log::Error("no promotion is pending");
    return;
  }
  if (!piece_template::IsPromotionChoice(index, TurnManager::CurrentTurn())) {
    engine::Log::Error("piece " + std::to_string(index) + " is no promotion choice for this side");
    return;
  }
  if (!Online()) {
    hasPromoted = true;
    PlaySounds(hasMoved, hasKilled, true, RPC_check, RPC_checkMate);
    hasPromoted = false;
  }
  ChessPiece* victim = whitePieceToRemove ? whitePieceToRemove : board.m_Piece[m_HoldX][m_HoldY];
  if (victim && victim != pawn && victim->m_PieceType != TurnManager::CurrentTurn()) {
    Capture(*victim);
  }
  Capture(*pawn);
  SpawnChessMan(index, m_HoldX, m_HoldY);
  board.m_SelectedPiece = board.m_ActivePieces.back();
  M_ChangeTurn();
  // A promotion that leaves the other side without a move ends the match like any move.
  EndOfMoveSearch();

  whitePieceToRemove = nullptr;
  board.m_SelectedPiece = nullptr;
  for (auto* panel : {m_WhiteChessManPiecesPanel, m_BlackChessManPiecesPanel}) {
    if (panel) {
      panel->SetActive(false);
    }
  }
  M_ResetTime();
  m_DontRayCast = false;
  // A promotion is a move of its own: the check it answered is over.
  if (m_CheckAlert) {
    m_CheckAlert->SetActive(false);
  }
  m_InCheck() = false;
  CheckTest();

  if (Online()) {
    if (auto* net = NetworkController::instance()) {
      if (RPC_checkMate) {
        net->PlaySounds(hasMoved, hasKilled, hasPromoted, RPC_check, true);
        net->InstantGameOver(PlayerManager::m_WinnerName(), PlayerManager::m_WinnerAvatarIndex());
        M_OnGameOver();
      } else {
        net->MoveOpponentpiece(
            PawnRotationAngle, static_cast<std::int16_t>(TurnManager::CurrentTurn()), AllMoves,
            static_cast<std::int16_t>(index), RPC_draw, RPC_checkMate, RPC_check, MovedPawn);
      }
    }
  } else if (RPC_checkMate) {
    PlaySounds(hasMoved, hasKilled, false, RPC_check, true);
    M_OnGameOver();
  }
}
