#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace protocol {

// The move call's list of move records as bytes and back: the MS-NRBF record
// stream of a List<short[]>, as the phone platform's binary serialiser writes
// it, so both ends (and the service, which judges the move) read the same thing.
class MoveListBytes {
 public:
  using MoveList = std::vector<std::vector<std::int16_t>>;

  // Limits of what a peer may send; a longer list or record is refused whole.
  static constexpr std::size_t kMaxRecords = 4096;
  static constexpr std::size_t kMaxValuesPerRecord = 64;

  // The list as if built by one Add per record: capacity grown from 4 by
  // doubling, _version counting the Adds. Records beyond the limits are still
  // written; Deserialize will refuse them.
  static std::vector<std::uint8_t> Serialize(const MoveList& toSerialize);

  // The list back, or none with the reason in `whyNot` when the bytes are
  // truncated, oversized, carry trailing bytes, or hold anything but a
  // List<short[]> without null records. Never reads outside `toDeserialize`,
  // and allocates no more than the limits allow.
  static std::optional<MoveList> Deserialize(std::span<const std::uint8_t> toDeserialize,
                                             std::string* whyNot = nullptr);
};

}  // namespace protocol
