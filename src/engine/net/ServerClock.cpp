#include "engine/net/ServerClock.h"

#include <algorithm>

#include "protocol/ServerTime.h"

namespace engine {
namespace {

constexpr std::int64_t kMicrosPerMs = 1000;

std::int64_t FloorMs(std::int64_t micros) {
  return micros >= 0 ? micros / kMicrosPerMs : -((-micros + kMicrosPerMs - 1) / kMicrosPerMs);
}

}  // namespace

void ServerClock::Adjust(std::int32_t estimate, std::int64_t localMicros, bool mayGoBack) {
  if (!offset_) {
    offset_ = std::int64_t{estimate} * kMicrosPerMs - localMicros;
    return;
  }
  // Where the stamp lies against what the clock says now, across any wrap.
  const std::int64_t now = localMicros + *offset_;
  const std::int32_t span =
      protocol::ServerTimeSpan(estimate, protocol::WrapServerTime(FloorMs(now)));
  const std::int64_t shift =
      std::int64_t{span} * kMicrosPerMs - (now - FloorMs(now) * kMicrosPerMs);
  if (shift > 0 || mayGoBack) {
    *offset_ += shift;
  }
}

void ServerClock::ObserveAtMost(std::int32_t stamp, std::int64_t localMicros) {
  // The stamp was taken before it travelled here: it can only tell that the
  // clock is behind.
  Adjust(stamp, localMicros, false);
}

void ServerClock::ObserveRoundTrip(std::int32_t stamp, std::int64_t sentMicros,
                                   std::int64_t localMicros) {
  // The server stamped the answer somewhere within the round trip; its middle
  // is the best guess, and it may correct the clock either way.
  const std::int64_t halfTrip = std::max<std::int64_t>(0, localMicros - sentMicros) / 2;
  Adjust(stamp, localMicros - halfTrip, true);
}

std::int32_t ServerClock::Now(std::int64_t localMicros) {
  if (!offset_) {
    return 0;
  }
  std::int64_t ms = FloorMs(localMicros + *offset_);
  if (given_) {
    ms = std::max(ms, lastGiven_);
  }
  lastGiven_ = ms;
  given_ = true;
  return protocol::WrapServerTime(ms);
}

void ServerClock::Reset() {
  offset_.reset();
  lastGiven_ = 0;
  given_ = false;
}

}  // namespace engine
