#include "server/PrivateRooms.h"

#include <array>
#include <cassert>
#include <cstdint>

#include "protocol/RoomCodes.h"
#include "server/Tokens.h"

namespace server {

std::optional<std::string> PrivateRooms::NewCode() const {
  using protocol::RoomCodes;
  constexpr std::size_t kLetters = RoomCodes::kAlphabet.size();
  // Bytes at or above the last whole multiple of the alphabet would favour
  // its first letters: they are drawn again.
  constexpr unsigned kUnbiased = 256 / kLetters * kLetters;
  // Open codes fill a tiny share of the space; a few draws always find a free one.
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string code;
    while (code.size() < RoomCodes::kLength) {
      std::array<std::uint8_t, 16> raw{};
      if (!Tokens::RandomBytes(raw)) {
        return std::nullopt;
      }
      for (std::uint8_t b : raw) {
        if (b < kUnbiased && code.size() < RoomCodes::kLength) {
          code += RoomCodes::kAlphabet[b % kLetters];
        }
      }
    }
    if (!byCode_.contains(code)) {
      return code;
    }
  }
  return std::nullopt;
}

void PrivateRooms::Open(RoomId room, const std::string& code) {
  assert(!byCode_.contains(code) && !codeOf_.contains(room));
  byCode_.emplace(code, room);
  codeOf_.emplace(room, code);
  private_.insert(room);
}

std::optional<RoomId> PrivateRooms::Find(std::string_view code) const {
  const auto it = byCode_.find(std::string(code));
  if (it == byCode_.end()) {
    return std::nullopt;
  }
  return it->second;
}

void PrivateRooms::Close(RoomId room) {
  const auto it = codeOf_.find(room);
  if (it != codeOf_.end()) {
    byCode_.erase(it->second);
    codeOf_.erase(it);
  }
}

void PrivateRooms::Remove(RoomId room) {
  Close(room);
  private_.erase(room);
}

}  // namespace server
