#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "rules/ChessPiece.h"

// Puts a rules piece on a scene object: the object is what is drawn and moved,
// the piece is what the rules ask.
class PieceHost : public engine::Behaviour {
 public:
  explicit PieceHost(std::unique_ptr<ChessPiece> piece);

  ChessPiece& piece() const { return *piece_; }
  // The host of a piece placed by the match; null for pieces without an object.
  static PieceHost* Of(const ChessPiece* piece) { return piece ? piece->Host() : nullptr; }

  // Lets the piece record what it needs once its square is known.
  void Start() override { piece_->OnStart(); }

 private:
  std::unique_ptr<ChessPiece> piece_;
};
