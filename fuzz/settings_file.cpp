// A settings file as the player may have left it: whatever it holds, every
// key taken is a key and no value runs over a line.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "engine/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<int> bad;
  const auto values = engine::Settings::Parse(text, &bad);
  for (const auto& [key, value] : values) {
    FUZZ_CHECK(engine::Settings::IsKey(key));
    FUZZ_CHECK(value.find('\n') == std::string::npos);
    FUZZ_CHECK(text.find(value) != std::string_view::npos);
  }
  int last = 0;
  for (int line : bad) {
    FUZZ_CHECK(line > last);
    last = line;
  }
  return 0;
}
