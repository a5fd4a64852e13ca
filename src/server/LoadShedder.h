#pragma once

#include <chrono>
#include <cstdint>

namespace server {

struct ShedSettings {
  // A loop this late on this many ticks in a row, while its thread is busy
  // at least this share of the time, is behind: it refuses new matches. A
  // late tick of an idle thread is the machine, not the load.
  std::chrono::milliseconds behindAfter{20};
  int lateTicks = 3;
  double busyShare = 0.8;
  // Behind this long without a break: it also closes the rooms of its
  // noisiest connections and refuses new ones; each closing waits as long
  // again for the last one to show.
  std::chrono::milliseconds closeAfter{100};
  // Once on time again for this long, it serves as before.
  std::chrono::milliseconds recoverAfter{1000};
  // Of its connections that sent anything lately, the share whose rooms are
  // closed per closing tick.
  double closeShare = 0.02;
};

// How one event loop sheds load, from how late it is: how late its timer
// runs or how long since it last caught up with everything ready, the age of
// what waits in that loop. Time is passed in.
class LoadShedder {
 public:
  enum class Level : std::uint8_t { Serve, RefuseMatches, CloseNoisiest };

  explicit LoadShedder(ShedSettings settings) : settings_(settings) {}

  // One tick that was due `lagMs` before `nowMs`, the thread having run
  // `busy` (0 to 1) of the time since the last; answers the level from now on.
  Level Tick(std::int64_t nowMs, std::int64_t lagMs, double busy);
  Level Current() const { return level_; }
  // Whether this tick closes some rooms.
  bool CloseDue() const { return closeDue_; }
  // How many of `candidates` noisy connections to close on this tick: none
  // but on a closing tick.
  std::size_t ToClose(std::size_t candidates) const;

 private:
  ShedSettings settings_;
  Level level_ = Level::Serve;
  std::int64_t behindSinceMs_ = 0;
  std::int64_t lastLateMs_ = 0;
  int lateRun_ = 0;
  bool behind_ = false;
  bool closeDue_ = false;
};

}  // namespace server
