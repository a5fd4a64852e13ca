#pragma once

#include <chrono>
#include <cstdint>

namespace server {

struct ShedSettings {
  // A loop late by this much at every look for this long, while its thread
  // is busy at least this share of the time, is behind: it refuses new
  // matches. A late look of an idle thread is the machine, not the load.
  std::chrono::milliseconds behindAfter{10};
  std::chrono::milliseconds lateFor{20};
  double busyShare = 0.8;
  // Behind this long without a break, and still falling behind: it also
  // closes the rooms of some of its noisiest connections and refuses new
  // ones. What a closing saved shows once the closing's own work has passed:
  // the next is judged from `settleFor` after it, over `closeAfter`.
  std::chrono::milliseconds closeAfter{30};
  std::chrono::milliseconds settleFor{100};
  // Once on time again for this long, it serves as before.
  std::chrono::milliseconds recoverAfter{1000};
  // The share of noisy connections closed at a closing is the share of the
  // load the loop cannot serve (how fast it falls behind), plus a margin to
  // work off what waits, within these bounds.
  double closeMargin = 0.05;
  double minCloseShare = 0.02;
  double maxCloseShare = 0.15;
};

// How one event loop sheds load, from how late it is: the age of the data it
// reads (how long it waited in the kernel) or how late its timer runs. A loop
// that serves a share s of what comes falls behind by 1 - s of each
// millisecond, so the slope of its lateness is the excess to shed. Time is
// passed in.
class LoadShedder {
 public:
  enum class Level : std::uint8_t { Serve, RefuseMatches, CloseNoisiest };

  explicit LoadShedder(ShedSettings settings) : settings_(settings) {}

  // A look at `nowMs` finding the loop `lagMs` late, its thread having run
  // `busy` (0 to 1) of the time since the last; answers the level from now on.
  Level Tick(std::int64_t nowMs, std::int64_t lagMs, double busy);
  Level Current() const { return level_; }
  // Whether this look closes some rooms.
  bool CloseDue() const { return closeDue_; }
  // How many of `candidates` noisy connections to close on this look: none
  // but on a closing look, else at least one.
  std::size_t ToClose(std::size_t candidates) const;
  // The share of the noisy a closing look closes, and how fast the loop fell
  // behind (milliseconds a millisecond) when it was decided.
  double CloseShare() const { return closeShare_; }
  double Slope() const { return slope_; }

 private:
  ShedSettings settings_;
  Level level_ = Level::Serve;
  // The late run under way: since when, and the lateness then.
  std::int64_t lateSinceMs_ = 0;
  std::int64_t lateSinceLag_ = 0;
  bool late_ = false;
  std::int64_t lastLateMs_ = 0;
  bool behind_ = false;
  bool closeDue_ = false;
  std::int64_t closedAtMs_ = -1;
  double closeShare_ = 0;
  double slope_ = 0;
};

}  // namespace server
