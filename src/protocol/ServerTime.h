#pragma once

#include <cstdint>

namespace protocol {

// The shared time stamp: milliseconds as a signed 32-bit count that wraps
// about every 49.7 days. Only differences between stamps mean anything.
constexpr std::int32_t WrapServerTime(std::int64_t millis) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(millis)));
}

// `later - earlier` across a wrap, for spans shorter than 24.8 days.
constexpr std::int32_t ServerTimeSpan(std::int32_t later, std::int32_t earlier) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(later) -
                                   static_cast<std::uint32_t>(earlier));
}

}  // namespace protocol
