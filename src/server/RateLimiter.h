#pragma once

#include <cstdint>

namespace server {

// A token bucket: `burst` messages at once, refilled at `perSecond`. Time is
// given in milliseconds by the caller.
class RateLimiter {
 public:
  RateLimiter(double perSecond, double burst, std::int64_t nowMs);

  // Spends one token; false (and nothing spent) when the bucket is empty.
  bool Take(std::int64_t nowMs);
  // Whether the bucket has refilled completely by `nowMs`: it then remembers
  // nothing a fresh one would not.
  bool Full(std::int64_t nowMs) const;

 private:
  double perMs_;
  double burst_;
  double tokens_;
  std::int64_t lastMs_;
};

}  // namespace server
