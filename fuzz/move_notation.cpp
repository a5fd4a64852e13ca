// The rules tool's squares and moves: text that parses is exactly what the
// tool would print for the parsed value.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "match/Notation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const SquareParse square = ParseSquare(text)) {
    FUZZ_CHECK(FormatSquare(*square.square) == text);
  } else {
    FUZZ_CHECK(!square.error.empty());
  }
  if (const MoveParse move = ParseMove(text)) {
    FUZZ_CHECK(FormatMove(*move.move) == text);
    FUZZ_CHECK(ParseMove(FormatMove(*move.move)).move == move.move);
  } else {
    FUZZ_CHECK(!move.error.empty());
  }
  return 0;
}
