#pragma once

#include "app/cli/RulesBoard.h"
#include "rules/Position.h"

// The rules tool's board on the compact position: no scene, no store.
class CompactBoard : public RulesBoard {
 public:
  CompactBoard() : position_(rules::Position::Initial()) {}

  MatchEnding Ending() const override { return ending_; }
  std::vector<BoardMove> SortedLegalMoves() override;
  std::uint64_t Perft(int depth) override;
  std::vector<DivideLine> Divide(int depth) override;

  const rules::Position& position() const { return position_; }

 protected:
  MoveStart StartOf(BoardSquare square) const override;
  void PlayLegal(const BoardMove& move) override;

 private:
  rules::Position position_;
  MatchEnding ending_ = MatchEnding::None;  // the start has moves
};
