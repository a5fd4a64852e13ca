#include "match/MovePlayback.h"

#include "engine/AudioSource.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "match/BoardHighlights.h"
#include "match/GamePlayManager.h"
#include "match/Notation.h"
#include "match/PieceHost.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "presentation/SmoothMovement.h"
#include "rules/ChessPiece.h"
#include "rules/Pawn.h"

namespace move_playback {

std::string PlayOne(GamePlayManager& gm, const std::string& text) {
  const MoveParse parsed = ParseMove(text);
  if (!parsed) {
    return parsed.error;
  }
  const BoardMove& move = *parsed.move;
  if (ProjectManager::CurrentGameState() != GameState::Play) {
    return "'" + text + "' comes after the match ended";
  }
  BoardModel& board = gm.board;
  ChessPiece* piece = board.m_Piece[move.from.x][move.from.y];
  const PieceType side = TurnManager::CurrentTurn();
  if (!piece || piece->m_PieceType != side) {
    return "'" + text + "' starts where the side to move has no piece";
  }
  board.m_SelectedPiece = piece;
  const MoveGrid squares = gm.legality.LegalSquares(*piece);
  const bool promotes = piece->m_CharacterType == CharacterType::Pawn &&
                        Pawn::OnPromotionLine(side, move.to.x, move.to.y);
  const auto promotion = promotes ? PromotionTemplate(move.promotion, side) : std::nullopt;
  if (!squares(move.to.x, move.to.y) || promotes != (move.promotion != 0) ||
      (promotes && !promotion)) {
    board.m_SelectedPiece = nullptr;
    return "'" + text + "' is not a legal move here";
  }
  board.allowedMoves = squares;
  gm.MoveChessman(move.to.x, move.to.y, move.from.x, move.from.y);
  if (promotion) {
    gm.M_PawnEndPosition(*promotion);
  }
  return "";
}

std::string Play(GamePlayManager& gm, const std::vector<std::string>& moves) {
  const bool computer = gm.computerPlaysBlack;
  const bool muted = gm.gameSounds && gm.gameSounds->mute();
  gm.computerPlaysBlack = false;
  gm.commit.replaying = true;
  if (gm.gameSounds) {
    gm.gameSounds->mute(true);
  }
  std::string why;
  for (std::size_t i = 0; i < moves.size() && why.empty(); ++i) {
    why = PlayOne(gm, moves[i]);
    if (!why.empty()) {
      why += " (move " + std::to_string(i + 1) + ")";
    }
  }
  gm.computerPlaysBlack = computer;
  gm.commit.replaying = false;
  if (gm.gameSounds) {
    gm.gameSounds->mute(muted);
  }
  Settle(gm);
  return why;
}

std::string Restart(GamePlayManager& gm, const std::vector<std::string>& moves) {
  // A draw's panel still to come belongs to the board that goes.
  gm.StopAllCoroutines();
  std::vector<engine::GameObject*> objects;
  for (ChessPiece* piece : gm.board.m_ActivePieces) {
    if (PieceHost* host = PieceHost::Of(piece)) {
      objects.push_back(&host->gameObject());
    }
  }
  objects.insert(objects.end(), gm.m_InactiveWhite.begin(), gm.m_InactiveWhite.end());
  objects.insert(objects.end(), gm.m_InactiveBlack.begin(), gm.m_InactiveBlack.end());
  for (engine::GameObject* object : objects) {
    object->SetActive(false);  // gone from this very frame's picture
    gm.engine().Destroy(*object);
  }
  BoardModel& board = gm.board;
  board.m_Piece = {};
  board.m_ActivePieces.clear();
  board.m_WhiteKing = board.m_BlackKing = board.m_SelectedPiece = nullptr;
  board.allowedMoves = {};
  gm.m_InactiveWhite.clear();
  gm.m_InactiveBlack.clear();
  gm.AllMoves.clear();
  gm.whitePieceToRemove = nullptr;
  gm.m_DontRayCast = false;
  gm.RPC_check = gm.RPC_checkMate = gm.RPC_draw = false;

  // A match that had ended (one watched again, stepped back from its end) is
  // being played again.
  ProjectManager::CurrentGameState() = GameState::Play;
  MatchContext::Current().outcome.reset();
  TurnManager::CurrentTurn() = PieceType::White;
  MoveCommit::Log().clear();
  GamePlayManager::m_InCheck() = false;
  for (engine::GameObject* object :
       {gm.m_CheckAlert, gm.m_CheckMateAlert, gm.m_WhiteChessManPiecesPanel,
        gm.m_BlackChessManPiecesPanel, gm.m_PlayerTurnIndicator[1], gm.m_GameWinnerPanel,
        gm.m_GameoverPanel, gm.m_DrawPanel, gm.ThinkingText}) {
    if (object) {
      object->SetActive(false);
    }
  }
  if (gm.m_PlayerTurnIndicator[0]) {
    gm.m_PlayerTurnIndicator[0]->SetActive(true);
  }
  if (auto* highlights = BoardHighlights::instance()) {
    highlights->ClearAll();
  }

  gm.SpawnAllChessman();
  // The new objects start only on the next frame; the pawns must know their
  // start squares before they move.
  for (ChessPiece* piece : board.m_ActivePieces) {
    piece->OnStart();
  }
  return Play(gm, moves);
}

void Settle(GamePlayManager& gm) {
  auto settle = [](engine::GameObject& object, const engine::Vector3* square) {
    auto* movement = object.GetComponent<SmoothMovement>();
    if (!movement) {
      return;
    }
    // A pawn that turns first sets its target only after its turn: that
    // would come after a later move of the piece, or its capture, had set it.
    movement->StopAllCoroutines();
    engine::Transform& target = movement->TargetTransform();
    if (square) {
      target.position(*square);
    }
    object.transform().position(target.position());
    object.transform().rotation(target.rotation());
  };
  for (ChessPiece* piece : gm.board.m_ActivePieces) {
    const engine::Vector3 square = GamePlayManager::GetTileCenter(piece->currentX, piece->currentY);
    settle(PieceHost::Of(piece)->gameObject(), &square);
  }
  for (const auto* captured : {&gm.m_InactiveWhite, &gm.m_InactiveBlack}) {
    for (engine::GameObject* object : *captured) {
      settle(*object, nullptr);
    }
  }
}

}  // namespace move_playback
