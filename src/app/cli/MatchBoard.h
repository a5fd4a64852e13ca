#pragma once

#include <memory>

#include "app/cli/MatchDriver.h"
#include "app/cli/RulesBoard.h"

// The rules tool's board on the real match scene: every move goes through the
// match's own move routine, and counting takes moves back with snapshots.
class MatchBoard : public RulesBoard {
 public:
  explicit MatchBoard(std::unique_ptr<MatchDriver> driver) : driver_(std::move(driver)) {}

  MatchEnding Ending() const override { return driver_->Ending(); }
  std::vector<BoardMove> SortedLegalMoves() override { return driver_->SortedLegalMoves(); }
  std::uint64_t Perft(int depth) override;
  std::vector<DivideLine> Divide(int depth) override;

  MatchDriver& driver() const { return *driver_; }

 protected:
  MoveStart StartOf(BoardSquare square) const override { return driver_->StartOf(square); }
  void PlayLegal(const BoardMove& move) override { driver_->PlayListed(move); }

 private:
  std::unique_ptr<MatchDriver> driver_;
};
