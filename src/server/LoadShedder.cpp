#include "server/LoadShedder.h"

#include <algorithm>
#include <cmath>

namespace server {

LoadShedder::Level LoadShedder::Tick(std::int64_t nowMs, std::int64_t lagMs, double busy) {
  const bool late = lagMs >= settings_.behindAfter.count() && busy >= settings_.busyShare;
  if (late) {
    lastLateMs_ = nowMs;
    if (++lateRun_ >= settings_.lateTicks && !behind_) {
      behind_ = true;
      behindSinceMs_ = nowMs;
    }
  } else {
    lateRun_ = 0;
    // A tick on time restarts the count to closing.
    behindSinceMs_ = nowMs;
    if (behind_ && nowMs - lastLateMs_ >= settings_.recoverAfter.count()) {
      behind_ = false;
    }
  }
  closeDue_ = false;
  if (!behind_) {
    level_ = Level::Serve;
  } else if (!late) {
    level_ = Level::RefuseMatches;
  } else if (nowMs - behindSinceMs_ >= settings_.closeAfter.count()) {
    level_ = Level::CloseNoisiest;
    closeDue_ = true;
    // What one closing saves takes a while to show: the next waits as long.
    behindSinceMs_ = nowMs;
  } else if (level_ == Level::Serve) {
    level_ = Level::RefuseMatches;  // once overloaded, it stays so while late
  }
  return level_;
}

std::size_t LoadShedder::ToClose(std::size_t candidates) const {
  if (!closeDue_ || candidates == 0) {
    return 0;
  }
  const auto share =
      static_cast<std::size_t>(std::ceil(settings_.closeShare * static_cast<double>(candidates)));
  return std::clamp<std::size_t>(share, 1, candidates);
}

}  // namespace server
