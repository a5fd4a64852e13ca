#include "match/PieceHost.h"

PieceHost::PieceHost(std::unique_ptr<ChessPiece> piece) : piece_(std::move(piece)) {
  piece_->SetHost(this);
}
