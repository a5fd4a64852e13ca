#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/MoveListBytes.h"

// Turns the online move message's list of move records into bytes and back,
// in the wire format that the room service also reads.
class DataTypeHelper {
 public:
  using MoveList = protocol::MoveListBytes::MoveList;

  static constexpr std::size_t kMaxRecords = protocol::MoveListBytes::kMaxRecords;
  static constexpr std::size_t kMaxValuesPerRecord = protocol::MoveListBytes::kMaxValuesPerRecord;

  static std::vector<std::uint8_t> Serialize(const MoveList& toSerialize) {
    return protocol::MoveListBytes::Serialize(toSerialize);
  }
  // None, with the reason in `whyNot`, for bytes that are not a move list.
  static std::optional<MoveList> Deserialize(std::span<const std::uint8_t> toDeserialize,
                                             std::string* whyNot = nullptr) {
    return protocol::MoveListBytes::Deserialize(toDeserialize, whyNot);
  }
};
