#pragma once

#include <array>
#include <cstdint>

#include "rules/PieceTypes.h"

namespace server {

struct ClockSettings {
  std::int64_t initialMs = 600000;
  // The network lag credited to a mover is at most what its quota holds; each
  // move spends the credit and adds up to `quotaGainMs`, up to `quotaMaxMs`.
  std::int64_t quotaStartMs = 3000;
  std::int64_t quotaGainMs = 1000;
  std::int64_t quotaMaxMs = 7000;
  friend bool operator==(const ClockSettings&, const ClockSettings&) = default;
};

// Both players' clocks of one match, on the service's own time. A turn's time
// runs from the moment the service passed the turn on; the mover is credited
// its measured round trip, within its lag quota, so that a slow line does not
// cost thinking time and a lying client gains at most its quota.
class MatchClock {
 public:
  // Everything the clocks hold, to be kept and taken up again.
  struct State {
    std::array<std::int64_t, 2> left;
    std::array<std::int64_t, 2> quota;
    std::int64_t lagMs = 0;
    std::int64_t turnStartMs = 0;
    PieceType toMove = PieceType::White;
    bool running = false;
    friend bool operator==(const State&, const State&) = default;
  };

  explicit MatchClock(const ClockSettings& settings);
  MatchClock(const ClockSettings& settings, const State& state);

  const ClockSettings& Settings() const { return settings_; }
  State Kept() const { return {left_, quota_, lagMs_, turnStartMs_, toMove_, running_}; }

  // White's time starts to run.
  void Start(std::int64_t nowMs);
  bool Running() const { return running_; }
  PieceType ToMove() const { return toMove_; }
  std::int64_t TurnStartMs() const { return turnStartMs_; }

  // The round trip of the side to move, measured this turn.
  void NoteLag(std::int64_t lagMs);
  // The side to move moved: its time, less the lag credit, is charged and the
  // other side's starts. False, and nothing changed, when its time had run out.
  bool Moved(std::int64_t nowMs);
  // Whether the side to move's time has run out even with all the credit its
  // quota could still give a move now.
  bool Flagged(std::int64_t nowMs) const;
  // The first moment at which Flagged holds, while the clock runs and no move comes.
  std::int64_t FlagFallMs() const;
  // Time left at the start of the running turn (for the other side: its time left).
  std::int64_t LeftAtTurnStart(PieceType side) const { return left_[static_cast<int>(side)]; }
  // Time left now, never below 0.
  std::int64_t LeftNow(PieceType side, std::int64_t nowMs) const;
  // Stops the clock, charging the side to move what it used so far.
  void Stop(std::int64_t nowMs);

 private:
  std::int64_t Credit() const;

  ClockSettings settings_;
  std::array<std::int64_t, 2> left_;
  std::array<std::int64_t, 2> quota_;
  std::int64_t lagMs_ = 0;
  std::int64_t turnStartMs_ = 0;
  PieceType toMove_ = PieceType::White;
  bool running_ = false;
};

}  // namespace server
