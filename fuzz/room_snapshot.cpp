// A room's kept state as another process reads it back from the shared
// store: the first byte says how many moves follow, the next bytes their
// lengths, then the moves and the head. Whatever comes, reading answers
// without failing, and what it accepts (and the match rebuilt from it) is
// kept again as the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "server/RoomSnapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) {
    return 0;
  }
  const std::size_t count = data[0] % 8;
  std::size_t at = 1 + count;
  if (at > size) {
    return 0;
  }
  std::vector<protocol::Bytes> moves;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t length = data[1 + i];
    if (at + length > size) {
      return 0;
    }
    moves.emplace_back(data + at, data + at + length);
    at += length;
  }
  const std::span<const std::uint8_t> head(data + at, size - at);
  std::string error;
  const std::optional<server::RoomSnapshot> read = server::RoomSnapshot::Decode(head, moves, error);
  FUZZ_CHECK(read.has_value() == error.empty());
  if (!read) {
    return 0;
  }
  std::vector<protocol::Bytes> again;
  for (const protocol::Value& m : read->match.moves) {
    again.push_back(server::RoomSnapshot::EncodeMove(m));
  }
  FUZZ_CHECK(server::RoomSnapshot::Decode(read->EncodeHead(), again, error) == read);
  if (const std::optional<server::Match> match = server::Match::Rebuild(read->match, error)) {
    FUZZ_CHECK(match->State() == read->match);
  }
  return 0;
}
