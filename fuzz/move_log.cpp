// The stored moves of the history ("MOVELOG"): a record that parses writes
// text that parses back to the same record, and writing is stable from there.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "frontend/MoveLogRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string why;
  const auto record = MoveLogRecord::FromJson(text, &why);
  if (!record) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  const std::string json = record->ToJson();
  const auto again = MoveLogRecord::FromJson(json);
  FUZZ_CHECK(again && *again == *record);
  FUZZ_CHECK(again->ToJson() == json);
  return 0;
}
