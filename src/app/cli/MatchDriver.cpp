#include "app/cli/MatchDriver.h"

#include <algorithm>
#include <cassert>

#include "app/cli/MatchSnapshot.h"
#include "app/cli/TempDirectory.h"
#include "engine/Engine.h"
#include "engine/PrefStore.h"
#include "frontend/PlayerManager.h"
#include "match/GamePlayManager.h"
#include "match/ProjectManager.h"
#include "match/TurnManager.h"
#include "rules/ChessPiece.h"
#include "rules/Pawn.h"
#include "scenes/Scenes.h"

MatchDriver::Opened MatchDriver::Open() {
  std::unique_ptr<MatchDriver> d(new MatchDriver);
  // Every move writes log lines (angles, sounds); the tool's output is its own.
  d->previousLog_ = engine::Log::SetSink([](engine::Log::Level, std::string_view) {});
  d->logInstalled_ = true;

  auto dir = TempDirectory::Create("cornerchess-cli");
  if (!dir) {
    return {nullptr, dir.error};
  }
  d->directory_ = std::move(dir.directory);
  auto opened = engine::PrefStore::Open(d->directory_->path() / engine::PrefStore::kFileName);
  if (!opened) {
    return {nullptr, opened.error};
  }
  d->prefs_ = std::move(opened.store);

  d->engine_ = std::make_unique<engine::Engine>();
  d->engine_->SetPrefs(d->prefs_.get());
  RegisterScenes(*d->engine_);
  // As the menu leaves things right before it opens a match.
  MatchContext::Current() = {};
  ProjectManager::CurrentGameState() = GameState::Play;
  if (!d->engine_->LoadScene(kGameScene)) {
    return {nullptr, "the match scene is not registered"};
  }
  d->engine_->Tick(0);  // the load takes effect
  d->engine_->Tick(0);  // set-up and spawning
  d->match_ = GamePlayManager::instance();
  if (!d->match_) {
    return {nullptr, "the match scene has no match controller"};
  }
  d->match_->computerPlaysBlack = false;
  return {std::move(d), ""};
}

MatchDriver::~MatchDriver() {
  engine_.reset();
  prefs_.reset();
  directory_.reset();
  if (logInstalled_) {
    engine::Log::SetSink(std::move(previousLog_));
  }
}

MatchEnding MatchDriver::Ending() const {
  if (match_->RPC_draw) {
    return MatchEnding::Draw;
  }
  return match_->RPC_checkMate ? MatchEnding::NoMove : MatchEnding::None;
}

void MatchDriver::LegalMoves(std::vector<BoardMove>& out) {
  out.clear();
  if (Ending() != MatchEnding::None) {
    return;
  }
  BoardModel& board = match_->board;
  ChessPiece* const selected = board.m_SelectedPiece;
  const PieceType side = TurnManager::CurrentTurn();
  for (ChessPiece* piece : board.m_ActivePieces) {
    if (piece->m_PieceType != side) {
      continue;
    }
    // Sliders look through the selected piece: ask as a touch on it would.
    board.m_SelectedPiece = piece;
    const MoveGrid squares = match_->legality.LegalSquares(*piece);
    const bool pawn = piece->m_CharacterType == CharacterType::Pawn;
    for (int x = 0; x < MoveGrid::kSize; ++x) {
      for (int y = 0; y < MoveGrid::kSize; ++y) {
        if (!squares(x, y)) {
          continue;
        }
        const BoardMove move{{piece->currentX, piece->currentY}, {x, y}, 0};
        if (pawn && Pawn::OnPromotionLine(side, x, y)) {
          for (char letter : kPromotionLetters) {
            out.push_back({move.from, move.to, letter});
          }
        } else {
          out.push_back(move);
        }
      }
    }
  }
  board.m_SelectedPiece = selected;
}

std::vector<BoardMove> MatchDriver::SortedLegalMoves() {
  std::vector<BoardMove> moves;
  LegalMoves(moves);
  std::ranges::sort(moves, MoveTextLess);
  return moves;
}

std::string MatchDriver::Play(const BoardMove& move) {
  std::vector<BoardMove> moves;
  LegalMoves(moves);
  std::string why = WhyNotPlayable(move, moves, Ending(), StartOf(move.from));
  if (why.empty()) {
    PlayListed(move);
  }
  return why;
}

MoveStart MatchDriver::StartOf(BoardSquare square) const {
  MoveStart start;
  start.toMove = TurnManager::CurrentTurn();
  if (const ChessPiece* piece = match_->board.m_Piece[square.x][square.y]) {
    start.piece = piece->m_PieceType;
  }
  return start;
}

void MatchDriver::PlayListed(const BoardMove& move) {
  BoardModel& board = match_->board;
  ChessPiece* piece = board.m_Piece[move.from.x][move.from.y];
  assert(piece && piece->m_PieceType == TurnManager::CurrentTurn());
  const PieceType side = TurnManager::CurrentTurn();
  board.m_SelectedPiece = piece;
  board.allowedMoves = match_->legality.LegalSquares(*piece);
  match_->MoveChessman(move.to.x, move.to.y, 0, 0);
  if (move.promotion != 0) {
    // The pawn waits, still selected, for the choice a panel button would pass.
    assert(match_->m_DontRayCast && board.m_SelectedPiece == piece);
    const auto index = PromotionTemplate(move.promotion, side);
    assert(index);
    match_->M_PawnEndPosition(*index);
  }
}

void MatchDriver::Save(MatchSnapshot& into) const {
  into.Capture(*match_);
}

void MatchDriver::Restore(const MatchSnapshot& from) const {
  from.Restore(*match_);
}
