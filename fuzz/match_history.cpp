// The stored match history ("STAT"): a history that parses writes text that
// parses back to the same history, and writing is stable from there on.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "frontend/GameStat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto stat = GameStat::FromJson(text, &why);
  if (!stat) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  const std::string json = stat->ToJson();
  const auto again = GameStat::FromJson(json);
  FUZZ_CHECK(again && *again == *stat);
  FUZZ_CHECK(again->ToJson() == json);
  return 0;
}
