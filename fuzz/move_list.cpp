// The online move list: whatever decodes must encode to bytes that decode to
// the same list, and the encoding of that list must be stable.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzCheck.h"
#include "frontend/DataTypeHelper.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why;
  const auto list = DataTypeHelper::Deserialize(std::span(data, size), &why);
  if (!list) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  FUZZ_CHECK(list->size() <= DataTypeHelper::kMaxRecords);
  const auto bytes = DataTypeHelper::Serialize(*list);
  const auto again = DataTypeHelper::Deserialize(bytes);
  FUZZ_CHECK(again && *again == *list);
  FUZZ_CHECK(DataTypeHelper::Serialize(*again) == bytes);
  return 0;
}
