#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// The phone platform's binary date form, as stored in "logintime": 100 ns
// ticks since 0001-01-01 in universal time, with the top bit marking a local
// time, so the number is negative.
class DateTimeBinary {
 public:
  static constexpr std::int64_t kTicksPerSecond = 10'000'000;
  static constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
  static constexpr std::int64_t kMaxTicks =
      3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

  // The local date and time `now` (in a zone `utcOffset` east of UTC) in
  // binary form. The stored ticks are universal time, so the offset only
  // matters where the local time would leave the calendar's range.
  static std::int64_t ToBinaryLocal(std::chrono::system_clock::time_point now,
                                    std::chrono::seconds utcOffset);
  // The same, written in decimal the way it is stored.
  static std::string ToBinaryLocalText(std::chrono::system_clock::time_point now,
                                       std::chrono::seconds utcOffset);
};
