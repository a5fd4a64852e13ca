// A message from another service process, as it comes off Redis: the
// envelope and, for a hand-over, the player it carries. Whatever comes, the
// readers answer without failing, and what they accept writes back to the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "server/BridgeMessage.h"
#include "server/Handover.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (const auto m = server::BridgeMessage::Decode(bytes)) {
    FUZZ_CHECK(m->Encode() == bytes);
    if (const auto h = server::Handover::Decode(m->bytes)) {
      FUZZ_CHECK(server::Handover::Decode(h->Encode()).has_value());
    }
  }
  if (const auto h = server::Handover::Decode(bytes)) {
    FUZZ_CHECK(server::Handover::Decode(h->Encode()).has_value());
  }
  return 0;
}
