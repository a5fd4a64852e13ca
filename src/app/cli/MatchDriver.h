#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/cli/RulesBoard.h"
#include "engine/Log.h"
#include "match/Notation.h"

class GamePlayManager;
class MatchSnapshot;
namespace engine {
class Engine;
class PrefStore;
}  // namespace engine
class TempDirectory;

// The real match scene, headless, with both sides played from outside: the
// rules tool's way into the game's own move code. It opens "Game" over a store
// in a fresh temporary directory (removed again on close), with the computer
// opponent off, and never advances time. One driver at a time: the match keeps
// its turn and state in static storage, and the newest engine is the current one.
class MatchDriver {
 public:
  struct Opened {
    std::unique_ptr<MatchDriver> driver;
    std::string error;  // one line; empty when the match is open
    explicit operator bool() const { return driver != nullptr; }
  };
  static Opened Open();
  ~MatchDriver();
  MatchDriver(const MatchDriver&) = delete;
  MatchDriver& operator=(const MatchDriver&) = delete;

  GamePlayManager& match() const { return *match_; }
  engine::Engine& engine() const { return *engine_; }

  MatchEnding Ending() const;

  // The moves selection would offer the side to move, in m_ActivePieces order and
  // then by square; a pawn move onto its promotion line once per promotion letter.
  // None once the match has ended. Appends to `out` after clearing it.
  void LegalMoves(std::vector<BoardMove>& out);
  // The same, sorted as the tool prints them.
  std::vector<BoardMove> SortedLegalMoves();

  // Plays `move` when it is legal here; otherwise returns WhyNotPlayable and
  // changes nothing. Empty when played.
  std::string Play(const BoardMove& move);
  // What stands on `square` on the match's board, and whose turn it is.
  MoveStart StartOf(BoardSquare square) const;
  // Plays a move that LegalMoves just listed, as a touch and a promotion choice
  // would: selection's squares, MoveChessman, then M_PawnEndPosition.
  void PlayListed(const BoardMove& move);

  void Save(MatchSnapshot& into) const;
  void Restore(const MatchSnapshot& from) const;

 private:
  MatchDriver() = default;

  engine::Log::Sink previousLog_;
  bool logInstalled_ = false;
  std::unique_ptr<TempDirectory> directory_;
  std::unique_ptr<engine::PrefStore> prefs_;
  std::unique_ptr<engine::Engine> engine_;
  GamePlayManager* match_ = nullptr;
};
