#include "server/RateLimiter.h"

#include <algorithm>

namespace server {

RateLimiter::RateLimiter(double perSecond, double burst, std::int64_t nowMs)
    : perMs_(perSecond / 1000.0), burst_(burst), tokens_(burst), lastMs_(nowMs) {}

bool RateLimiter::Take(std::int64_t nowMs) {
  if (nowMs > lastMs_) {
    tokens_ = std::min(burst_, tokens_ + static_cast<double>(nowMs - lastMs_) * perMs_);
    lastMs_ = nowMs;
  }
  if (tokens_ < 1.0) {
    return false;
  }
  tokens_ -= 1.0;
  return true;
}

bool RateLimiter::Full(std::int64_t nowMs) const {
  return tokens_ + static_cast<double>(std::max<std::int64_t>(0, nowMs - lastMs_)) * perMs_ >=
         burst_;
}

}  // namespace server
