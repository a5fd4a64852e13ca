// Whatever a player types as subject and message, the mail has exactly its
// own headers, every line ends in CR LF and none is longer than a server
// must take.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "services/MailMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) {
    return 0;
  }
  const std::size_t cut = std::min<std::size_t>(data[0] * 4, size - 1);
  const std::string_view subject(reinterpret_cast<const char*>(data) + 1, cut);
  const std::string_view body(reinterpret_cast<const char*>(data) + 1 + cut, size - 1 - cut);
  const std::string mail = MailMessage::Build("a@b.example", "c@d.example", subject, body, {});
  const std::size_t split = mail.find("\r\n\r\n");
  FUZZ_CHECK(split != std::string::npos);
  int headers = 0;
  std::size_t at = 0;
  while (at < mail.size()) {
    const std::size_t end = mail.find("\r\n", at);
    FUZZ_CHECK(end != std::string::npos);
    const std::string_view line(mail.data() + at, end - at);
    FUZZ_CHECK(line.size() <= MailMessage::kMaxLine);
    FUZZ_CHECK(line.find('\r') == std::string_view::npos);
    FUZZ_CHECK(line.find('\n') == std::string_view::npos);
    FUZZ_CHECK(line.find('\0') == std::string_view::npos);
    // A header starts a line of its own; a folded one goes on with a space.
    if (at < split && !line.empty() && line[0] != ' ') {
      ++headers;
    }
    at = end + 2;
  }
  FUZZ_CHECK(headers == 7);
  return 0;
}
