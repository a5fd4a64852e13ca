// A move list the game exported, or anyone wrote: what reads writes text that
// reads back to the same moves.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "frontend/MoveListText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const move_list_text::Parsed parsed = move_list_text::Read(text);
  if (!parsed.error.empty()) {
    FUZZ_CHECK(parsed.moves.empty());
    return 0;
  }
  const move_list_text::Parsed again =
      move_list_text::Read(move_list_text::Write({}, parsed.moves));
  FUZZ_CHECK(again.error.empty() && again.moves == parsed.moves);
  return 0;
}
