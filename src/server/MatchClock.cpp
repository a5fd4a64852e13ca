/*
 * Keeps two remaining times and two lag quotas, and works out elapsed time from the timestamps
 * callers pass in, so nothing ticks by itself. Start opens White's turn, NoteLag may set that
 * turn's lag, and Moved settles the turn and opens the opponent's. Stop and LeftNow count elapsed
 * time without any lag credit.
 */
#include "server/MatchClock.h"

#include <algorithm>

namespace server {

MatchClock::MatchClock(const ClockSettings& settings)
    : settings_(settings),
      left_{settings.initialMs, settings.initialMs},
      quota_{settings.quotaStartMs, settings.quotaStartMs} {}

MatchClock::MatchClock(const ClockSettings& settings, const State& state)
    : settings_(settings),
      left_(state.left),
      quota_(state.quota),
      lagMs_(state.lagMs),
      turnStartMs_(state.turnStartMs),
      toMove_(state.toMove),
      running_(state.running) {}

void MatchClock::Start(std::int64_t nowMs) {
  running_ = true;
  toMove_ = PieceType::White;
  turnStartMs_ = nowMs;
  lagMs_ = 0;
}

void MatchClock::NoteLag(std::int64_t lagMs) {
  lagMs_ = std::max<std::int64_t>(0, lagMs);
}

std::int64_t MatchClock::Credit() const {
  return std::min(lagMs_, quota_[static_cast<int>(toMove_)]);
}

bool MatchClock::Moved(std::int64_t nowMs) {
  if (!running_) {
    return false;
  }
  const int side = static_cast<int>(toMove_);
  const std::int64_t credit = Credit();
  // With a turn begun at 10000, a move at 14000, a lag of 500 and a quota of 3000, the credit is
  // 500 and 3500 is charged.
  const std::int64_t charged = std::max<std::int64_t>(0, nowMs - turnStartMs_ - credit);
  if (charged >= left_[side]) {
    return false;
  }
  left_[side] -= charged;
  // Under the default settings, 3000 - 500 + 1000 leaves a quota of 3500.
  quota_[side] = std::min(quota_[side] - credit + settings_.quotaGainMs, settings_.quotaMaxMs);
  toMove_ = Opposite(toMove_);
  turnStartMs_ = nowMs;
  // The lag belongs to the side that just moved, so the opponent must not inherit it.
  lagMs_ = 0;
  return true;
}

bool MatchClock::Flagged(std::int64_t nowMs) const {
  return running_ && nowMs >= FlagFallMs();
}

std::int64_t MatchClock::FlagFallMs() const {
  // The credit a move could still get is at most the whole quota.
  const int side = static_cast<int>(toMove_);
  return turnStartMs_ + quota_[side] + left_[side];
}

std::int64_t MatchClock::LeftNow(PieceType side, std::int64_t nowMs) const {
  const std::int64_t left = left_[static_cast<int>(side)];
  if (!running_ || side != toMove_) {
    return left;
  }
  return std::max<std::int64_t>(0, left - std::max<std::int64_t>(0, nowMs - turnStartMs_));
}

void MatchClock::Stop(std::int64_t nowMs) {
  if (!running_) {
    return;
  }
  // This must precede clearing `running_`, because LeftNow ignores elapsed time on a stopped
  // clock.
  left_[static_cast<int>(toMove_)] = LeftNow(toMove_, nowMs);
  running_ = false;
}

}  // namespace server
