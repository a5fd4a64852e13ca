/*
 * Spreads connection ids over a ring of slots computed from the id alone, so Add and Remove find
 * the same slot without a lookup table.
 */
#include "server/TimerWheel.h"

#include <algorithm>
#include <cmath>

namespace server {

TimerWheel::TimerWheel(std::chrono::milliseconds period, std::chrono::milliseconds tick)
    : tickMs_(std::max<std::int64_t>(tick.count(), 1)),
      slots_(static_cast<std::size_t>(std::max<std::int64_t>(period.count() / tickMs_, 1))) {}

std::size_t TimerWheel::SlotOf(ConnId id) const {
  // With 10 slots, id 1 has phase 0.618 and lands in slot 6, id 2 has 0.236 and lands in slot 2.
  const double phase = std::fmod(static_cast<double>(id) * 0.6180339887498949, 1.0);
  return std::min(static_cast<std::size_t>(phase * static_cast<double>(slots_.size())),
                  slots_.size() - 1);
}

void TimerWheel::Add(ConnId id) {
  slots_[SlotOf(id)].push_back(id);
  ++size_;
}

void TimerWheel::Remove(ConnId id) {
  std::vector<ConnId>& slot = slots_[SlotOf(id)];
  auto it = std::find(slot.begin(), slot.end(), id);
  if (it == slot.end()) {
    return;
  }
  *it = slot.back();
  slot.pop_back();
  --size_;
  // pop_back keeps the capacity; the swap gives it back.
  if (slot.empty()) {
    std::vector<ConnId>().swap(slot);
  }
}

}  // namespace server
