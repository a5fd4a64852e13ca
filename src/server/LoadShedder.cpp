#include "server/LoadShedder.h"

#include <algorithm>
#include <cmath>

namespace server {

LoadShedder::Level LoadShedder::Tick(std::int64_t nowMs, std::int64_t lagMs, double busy) {
  const bool late = lagMs >= settings_.behindAfter.count() && busy >= settings_.busyShare;
  closeDue_ = false;
  if (!late) {
    late_ = false;
    if (behind_ && nowMs - lastLateMs_ >= settings_.recoverAfter.count()) {
      behind_ = false;
    }
    level_ = behind_ ? Level::RefuseMatches : Level::Serve;
    return level_;
  }
  lastLateMs_ = nowMs;
  if (!late_) {
    late_ = true;
    lateSinceMs_ = nowMs;
    lateSinceLag_ = lagMs;
  }
  if (closedAtMs_ >= 0) {
    if (nowMs - closedAtMs_ < settings_.settleFor.count()) {
      return level_;
    }
    // What the closing saved shows from here on.
    closedAtMs_ = -1;
    lateSinceMs_ = nowMs;
    lateSinceLag_ = lagMs;
    return level_;
  }
  const std::int64_t lateFor = nowMs - lateSinceMs_;
  if (!behind_ && lateFor >= settings_.lateFor.count()) {
    behind_ = true;
    // The count to closing starts here.
    lateSinceMs_ = nowMs;
    lateSinceLag_ = lagMs;
    level_ = Level::RefuseMatches;
    return level_;
  }
  if (!behind_) {
    return level_;
  }
  if (lateFor >= settings_.closeAfter.count()) {
    const double slope =
        lateFor > 0 ? static_cast<double>(lagMs - lateSinceLag_) / static_cast<double>(lateFor) : 0;
    // A loop still falling behind sheds what it cannot serve; one that stays
    // as late sheds the margin; one clearly catching up needs no closing.
    slope_ = slope;
    if (slope > -settings_.minCloseShare) {
      // A loop serving nothing falls behind a millisecond a millisecond; a
      // steeper slope is the noise of a few reads.
      closeShare_ = std::clamp(std::min(slope, 1.0) + settings_.closeMargin,
                               settings_.minCloseShare, settings_.maxCloseShare);
      level_ = Level::CloseNoisiest;
      closeDue_ = true;
      closedAtMs_ = nowMs;
    }
    lateSinceMs_ = nowMs;
    lateSinceLag_ = lagMs;
  }
  return level_;
}

std::size_t LoadShedder::ToClose(std::size_t candidates) const {
  if (!closeDue_ || candidates == 0) {
    return 0;
  }
  const auto n = static_cast<std::size_t>(std::ceil(closeShare_ * static_cast<double>(candidates)));
  return std::clamp<std::size_t>(n, 1, candidates);
}

}  // namespace server
