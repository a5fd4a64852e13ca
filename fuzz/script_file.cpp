// Script files: any bytes either parse into commands whose arguments the runner
// can use as they are, or stop at one line of the text with a reason.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  const ScriptParse p = ParseScript(text);
  if (!p) {
    FUZZ_CHECK(p.errorLine >= 1 && p.errorLine <= lines);
    FUZZ_CHECK(!p.error.empty() && p.error.find('\n') == std::string::npos);
    FUZZ_CHECK(p.commands.empty());
    return 0;
  }
  int last = 0;
  for (const ScriptCommand& c : p.commands) {
    FUZZ_CHECK(c.line > last && c.line <= lines);
    last = c.line;
    for (double n : c.numbers) {
      FUZZ_CHECK(std::isfinite(n));
    }
    using Kind = ScriptCommand::Kind;
    switch (c.kind) {
      case Kind::Wait:
        FUZZ_CHECK(c.numbers.size() == 1 && c.numbers[0] >= 0 && c.numbers[0] <= 2e9 &&
                   c.numbers[0] == std::floor(c.numbers[0]));
        break;
      case Kind::Drag:
        FUZZ_CHECK(c.numbers.size() == 5 && c.numbers[4] >= 1 && c.numbers[4] <= 2e9 &&
                   c.numbers[4] == std::floor(c.numbers[4]));
        break;
      case Kind::Click:
        FUZZ_CHECK(c.numbers.size() == 2);
        break;
      case Kind::Zoom:
        FUZZ_CHECK(c.numbers.size() == 1);
        break;
      case Kind::Square:
        FUZZ_CHECK(c.x >= 0 && c.x < 8 && c.y >= 0 && c.y < 8);
        break;
      case Kind::Key:
      case Kind::Press:
      case Kind::Screenshot:
      case Kind::Expect:
        FUZZ_CHECK(!c.name.empty());
        break;
      default:
        break;
    }
  }
  return 0;
}
