// Outside text escaped for the log: whatever comes in, what goes out is
// well-formed UTF-8 with no control character, no line or direction control,
// and no longer than the cap allows; text that needs no escape stays as it is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/Log.h"

namespace {

// Decodes one UTF-8 character at `i`; 0 length when malformed.
std::size_t Next(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char lead = b(0);
  std::size_t n = lead < 0x80         ? 1
                  : (lead >> 5) == 6  ? 2
                  : (lead >> 4) == 14 ? 3
                  : (lead >> 3) == 30 ? 4
                                      : 0;
  if (n == 0 || s.size() - i < n) {
    return 0;
  }
  cp = n == 1 ? lead : lead & (0x7f >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((b(k) & 0xc0) != 0x80) {
      return 0;
    }
    cp = (cp << 6) | (b(k) & 0x3f);
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) {
    return 0;
  }
  const std::size_t cap = data[0];
  const std::string_view in(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string out = engine::Log::Escape(in, cap);
  // No escape is more than four times what it stands for ("\xff" for one
  // byte, "\u009b" for two), and a cut adds its note.
  FUZZ_CHECK(out.size() <= 4 * std::min(cap, in.size()) + 40);
  bool plain = true;
  for (std::size_t i = 0; i < out.size();) {
    char32_t cp = 0;
    const std::size_t n = Next(out, i, cp);
    FUZZ_CHECK(n != 0);
    FUZZ_CHECK(cp >= 0x20 && cp != 0x7f && !(cp >= 0x80 && cp <= 0x9f));
    FUZZ_CHECK(cp != 0x2028 && cp != 0x2029 && !(cp >= 0x202a && cp <= 0x202e) &&
               !(cp >= 0x2066 && cp <= 0x2069));
    plain = plain && cp != '\\';
    i += n;
  }
  if (in.size() <= cap && plain) {
    FUZZ_CHECK(out == in);
  }
  return 0;
}
