#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "protocol/Messages.h"
#include "rules/Position.h"
#include "server/MatchClock.h"

namespace server {

struct MatchSettings {
  ClockSettings clock;
  // White's time starts when both players' match scenes have announced their
  // first turn change, or this long after the pairing, whichever comes first.
  std::int64_t startGraceMs = 15000;
  friend bool operator==(const MatchSettings&, const MatchSettings&) = default;
};

// Everything a match holds, so that another process can take it up: the
// position is its moves, replayed.
struct MatchState {
  MatchSettings settings;
  MatchClock::State clock;
  std::int64_t startDeadlineMs = 0;
  std::array<bool, 2> ready = {false, false};
  bool lagNoted = false;
  std::optional<protocol::MatchEnded> ended;
  protocol::Value::Array moves;
  friend bool operator==(const MatchState&, const MatchState&) = default;
};

// The match of a room of two, as the service follows and judges it: actor 1
// plays white, actor 2 black. It keeps the compact position, whose turn it
// is and both clocks, checks every move before it may be relayed, and gives
// the one verdict that ends it.
class Match {
 public:
  // What the room must send after an event: the move relayed or not, the
  // clocks of a turn that has started, the verdict.
  struct Result {
    bool relay = false;
    std::optional<protocol::Clocks> clocks;
    std::optional<protocol::MatchEnded> ended;
  };

  Match(const MatchSettings& settings, std::int64_t pairedMs);

  MatchState State() const;
  // The match a state describes, its moves judged again one by one; none,
  // with the reason in `error`, when the state is not one a match can reach.
  static std::optional<Match> Rebuild(const MatchState& state, std::string& error);

  bool Over() const { return ended_.has_value(); }
  const std::optional<protocol::MatchEnded>& Judged() const { return ended_; }
  const rules::Position& Position() const { return position_; }
  const MatchClock& Clock() const { return clock_; }
  // Every move relayed so far, oldest first: each the arguments of its call.
  const protocol::Value::Array& Moves() const { return moves_; }
  // The clocks as the turn under way started.
  protocol::Clocks ClocksNow() const;
  // How many move calls of `actor` the match has judged: its moves are
  // numbered 1, 2, 3 … in that order.
  std::uint32_t Taken(std::uint32_t actor) const {
    return taken_[SideOf(actor) == PieceType::White ? 0 : 1];
  }

  // A turn change call from `actor`: each player's first one says its match
  // scene has started; later ones from the side to move measure its lag.
  Result TurnChange(std::uint32_t actor, std::int64_t nowMs);
  // A move call of `actor`, its arguments of the catalogue's types.
  Result Move(std::uint32_t actor, const protocol::Value::Array& args, std::int64_t nowMs);
  // Time passes: the start grace may end, a flag may fall.
  Result Tick(std::int64_t nowMs);
  // When Tick next has something to do; none once the match is over.
  std::optional<std::int64_t> NextTickMs() const;
  // `actor` left the room or lost its connection: the other player wins.
  Result Leave(std::uint32_t actor, std::int64_t nowMs);
  // How many times the state has changed, to tell whether it must be kept again.
  std::uint64_t Changes() const { return changes_; }

 private:
  static PieceType SideOf(std::uint32_t actor) {
    return actor == 1 ? PieceType::White : PieceType::Black;
  }
  static std::uint32_t ActorOf(PieceType side) { return side == PieceType::White ? 1 : 2; }
  void StartClock(std::int64_t nowMs, Result& out);
  // Ends the match; `out` holds what came before the verdict.
  Result End(std::uint32_t winner, protocol::Verdict reason, std::int64_t nowMs, Result out);

  Match(const MatchSettings& settings, const MatchClock::State& clock);

  MatchSettings settings_;
  rules::Position position_ = rules::Position::Initial();
  MatchClock clock_;
  std::int64_t startDeadlineMs_;
  std::array<bool, 2> ready_ = {false, false};
  // The side to move's lag has been measured this turn.
  bool lagNoted_ = false;
  std::optional<protocol::MatchEnded> ended_;
  protocol::Value::Array moves_;
  std::uint32_t taken_[2] = {0, 0};
  std::uint64_t changes_ = 0;
};

}  // namespace server
