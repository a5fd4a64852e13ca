// Carrying out a move: capture, castling, the pawn's axis, promotion, and the
// search and check test that follow every move.
#include <algorithm>
#include <cmath>

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Button.h"
#include "match/BoardHighlights.h"
#include "match/GamePlayManager.h"
#include "match/GameTypes.h"
#include "match/MatchNetwork.h"
#include "match/PieceHost.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "rules/Castling.h"
#include "rules/King.h"
#include "rules/MoveRecord.h"
#include "rules/Pawn.h"
#include "rules/Rook.h"

namespace {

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
    if (x == p.currentX || y == p.currentY) {
      auto* host = PieceHost::Of(&p);
      const engine::Vector3 from =
          host ? host->transform().position() : GetTileCenter(p.currentX, p.currentY);
      PawnRotationAngle = presentation.FacePawnAxis(p, from, GetTileCenter(x, y));
      MovedPawn = true;
    }
  } else {
    PawnRotationAngle = engine::Quaternion{1, 0, 0, 0};
  }

  if (pawn && Pawn::OnPromotionLine(TurnManager::CurrentTurn(), x, y)) {
    MoveCommit::SetMovedFlags(p, MakeMoveRecord(p.currentX, p.currentY, x, y));
    PromotionPath(p, x, y);
    TurnManager::StopTimer();
    M_ResetTime();
    return;
  }

  CommittedMove move;
  move.source = MoverSource();
  move.side = TurnManager::CurrentTurn();
  hasKilled = target && target->m_PieceType != TurnManager::CurrentTurn();
  hasMoved = !hasKilled;
  if (hasKilled) {
    engine().Vibrate();
  }
  AllMoves.push_back(MakeMoveRecord(p.currentX, p.currentY, x, y));
  if (auto* king = dynamic_cast<King*>(&p); king && !king->isMove) {
    if (const CastlingRoute* castling = FindCastlingRoute(p.currentX, p.currentY, x, y);
        castling && board.m_Piece[castling->rookX][castling->rookY]) {
      AllMoves.push_back(
          MakeMoveRecord(castling->rookX, castling->rookY, castling->rookToX, castling->rookToY));
    }
  }
  move.records = AllMoves;
  commit.Apply(move);

  if (m_CheckAlert) {
    m_CheckAlert->SetActive(false);
  }
  m_InCheck() = false;

  M_ChangeTurn();
  EndOfMoveSearch();
  board.m_SelectedPiece = nullptr;
  CheckTest();
  Commit(move, 0);
  board.m_SelectedPiece = nullptr;
  TurnManager::StopTimer();
  M_ResetTime();
}

MoveSource GamePlayManager::MoverSource() const {
  const bool computer =
      !Online() && TurnManager::CurrentTurn() == PieceType::Black && computerPlaysBlack;
  return computer ? MoveSource::Computer : MoveSource::Player;
}

void GamePlayManager::Commit(CommittedMove& move, int promotion) {
  move.promotion = promotion;
  move.moved = hasMoved;
  move.killed = hasKilled;
  move.check = RPC_check;
  move.checkMate = RPC_checkMate;
  move.draw = RPC_draw;
  move.movedPawn = MovedPawn;
  move.pawnRotation = PawnRotationAngle;
  commit.Commit(move);
}

// Offline the sounds play here; online both phones play them on the mover's call.
void GamePlayManager::PlayOwnSounds(const CommittedMove& move) {
  if (!Online()) {
    PlaySounds(move.moved, move.killed, move.promotion != 0, move.check, move.checkMate);
  }
}

void GamePlayManager::SendMove(const CommittedMove& move) {
  MatchNetwork* net = MatchContext::Current().network;
  // Moves played back onto the board (a match taken back) were sent long ago.
  if (!Online() || !net || commit.replaying) {
    return;
  }
  if (move.source == MoveSource::Opponent) {
    if (move.promotion != 0) {
      net->PlaySounds(false, false, true, move.check, move.checkMate);
    }
    net->ChangeTurnData();
    return;
  }
  // A promotion's sounds reach the other phone with its replay.
  if (move.promotion == 0 || move.checkMate) {
    net->PlaySounds(move.moved, move.killed, false, move.check, move.checkMate);
  }
  // Even a mating move goes to the service, which judges every end and tells
  // the loser's phone.
  net->MoveOpponentpiece(move.pawnRotation, static_cast<std::int16_t>(TurnManager::CurrentTurn()),
                         move.records, static_cast<std::int16_t>(move.promotion), move.draw,
                         move.checkMate, move.check, move.movedPawn);
}

void GamePlayManager::EndOfMoveSearch() {
  // A declared draw has ended the match already; a bare king that also has no
  // move must not end it a second time as a win.
  if (RPC_draw || legality.SideToMoveHasAMove()) {
    return;
  }
  RPC_checkMate = true;
  // The mover wins: online always this phone's player (the other phone hears
  // it from the service), offline white when black is to move.
  const bool localWins = Online() || TurnManager::CurrentTurn() == PieceType::Black;
  EndMatch({SideToMoveInCheck() ? MatchOutcome::Kind::Mate : MatchOutcome::Kind::NoMove,
            localWins ? MatchOutcome::Winner::Local : MatchOutcome::Winner::Opponent});
}

// The side that moved gives check; the mate alert stands alone.
void GamePlayManager::CheckTest() {
  if (!SideToMoveInCheck()) {
    return;
  }
  if (m_CheckAlert && !RPC_checkMate) {
    m_CheckAlert->SetActive(true);
  }
  m_InCheck() = true;
  RPC_check = true;
}

bool GamePlayManager::SideToMoveInCheck() const {
  for (ChessPiece* piece : board.m_ActivePieces) {
    if (piece->m_PieceType != TurnManager::CurrentTurn() && piece->M_CanKillKing()) {
      return true;
    }
  }
  return false;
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
  presentation.LayOutCaptured();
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
    SetButtonsUsable(*m_BlackChessManPiecesPanel, Online() || ProjectManager::PassingTheDevice());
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
  CommittedMove move;
  move.source = MoverSource();
  move.side = TurnManager::CurrentTurn();
  move.records = AllMoves;
  ChessPiece* victim = whitePieceToRemove ? whitePieceToRemove : board.m_Piece[m_HoldX][m_HoldY];
  if (victim && victim != pawn && victim->m_PieceType != TurnManager::CurrentTurn()) {
    commit.Take(move, *victim);
  }
  board.m_SelectedPiece = commit.Promote(move, *pawn, index, m_HoldX, m_HoldY);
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
  Commit(move, index);
}
