#include "frontend/DateTimeBinary.h"

#include <algorithm>
#include <ratio>

namespace {

using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, DateTimeBinary::kTicksPerSecond>>;

constexpr std::uint64_t kLocalMask = 0x8000000000000000ULL;
// Universal ticks that fall below year 1 wrap to just under 2^62.
constexpr std::int64_t kTicksCeiling = 0x4000000000000000LL;
// No zone lies further than this from UTC.
constexpr std::chrono::seconds kMaxOffset = std::chrono::hours(14);

}  // namespace

std::int64_t DateTimeBinary::ToBinaryLocal(std::chrono::system_clock::time_point now,
                                           std::chrono::seconds utcOffset) {
  const std::int64_t utc =
      std::chrono::floor<Ticks>(now.time_since_epoch()).count() + kUnixEpochTicks;
  const std::int64_t offset =
      std::chrono::duration_cast<Ticks>(std::clamp(utcOffset, -kMaxOffset, kMaxOffset)).count();
  // The local clock saturates at the ends of the calendar, as the platform's does.
  const std::int64_t local = std::clamp<std::int64_t>(utc + offset, 0, kMaxTicks);
  std::int64_t stored = local - offset;
  if (stored < 0) {
    stored += kTicksCeiling;
  }
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(stored) | kLocalMask);
}

std::string DateTimeBinary::ToBinaryLocalText(std::chrono::system_clock::time_point now,
                                              std::chrono::seconds utcOffset) {
  return std::to_string(ToBinaryLocal(now, utcOffset));
}
