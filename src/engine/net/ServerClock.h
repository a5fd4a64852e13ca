#pragma once

#include <cstdint>
#include <optional>

namespace engine {

// The service's shared millisecond stamp, estimated between messages from the
// engine's clock. Stamps that arrive in messages tell the clock the server's
// time at some moment before their delivery; the answer to a time request
// (sent and answered at known local times) tells it within half the round
// trip. The estimate never runs backwards: when the local clock has run
// ahead of the server's, it holds until the server catches up.
class ServerClock {
 public:
  // A stamp that was the server's time no later than `localMicros`.
  void ObserveAtMost(std::int32_t stamp, std::int64_t localMicros);
  // The answer to a time request sent at `sentMicros` and delivered at
  // `localMicros`.
  void ObserveRoundTrip(std::int32_t stamp, std::int64_t sentMicros, std::int64_t localMicros);
  // The estimated stamp at `localMicros` (0 before any observation). Wraps as
  // the server's does.
  std::int32_t Now(std::int64_t localMicros);
  bool synced() const { return offset_.has_value(); }
  void Reset();

 private:
  void Adjust(std::int32_t estimate, std::int64_t localMicros, bool mayGoBack);

  // Server milliseconds minus local milliseconds, unwrapped.
  std::optional<std::int64_t> offset_;
  // The last stamp handed out, unwrapped, so that none is ever smaller.
  std::int64_t lastGiven_ = 0;
  bool given_ = false;
};

}  // namespace engine
