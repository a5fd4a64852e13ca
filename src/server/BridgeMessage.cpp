/*
 * Turns a BridgeMessage into one flat byte string and back. Encode and Decode go through the same
 * fields in the same order with Put and Get, so a change to one needs the same change in the
 * other, and in kHeader.
 */
#include "server/BridgeMessage.h"

namespace server {

namespace {

constexpr std::uint8_t kVersion = 1;
// version, kind, from, conn, binary, code, then the bytes to the end.
constexpr std::size_t kHeader = 1 + 1 + 4 + 8 + 1 + 2;

template <class T>
void Put(std::string& out, T value) {
  // Highest byte first, whatever the machine's own order: a 16-bit 0x03E9 goes out as 03 then E9.
  for (int shift = (sizeof(T) - 1) * 8; shift >= 0; shift -= 8) {
    out.push_back(static_cast<char>((static_cast<std::uint64_t>(value) >> shift) & 0xff));
  }
}

template <class T>
T Get(std::string_view data, std::size_t& at) {
  // Checks no bounds itself; Decode's test against kHeader covers the fixed fields.
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) {
    value = value << 8 | static_cast<std::uint8_t>(data[at++]);
  }
  return static_cast<T>(value);
}

}  // namespace

std::string BridgeMessage::Encode() const {
  std::string out;
  out.reserve(kHeader + bytes.size());
  Put<std::uint8_t>(out, kVersion);
  Put<std::uint8_t>(out, static_cast<std::uint8_t>(kind));
  Put(out, from);
  Put(out, conn);
  Put<std::uint8_t>(out, binary ? 1 : 0);
  Put(out, code);
  out += bytes;
  return out;
}

std::optional<BridgeMessage> BridgeMessage::Decode(std::string_view data) {
  if (data.size() < kHeader) {
    return std::nullopt;
  }
  std::size_t at = 0;
  if (Get<std::uint8_t>(data, at) != kVersion) {
    return std::nullopt;
  }
  BridgeMessage m;
  const auto kind = Get<std::uint8_t>(data, at);
  // Tested before the cast, so that m.kind holds only named values.
  if (kind < static_cast<std::uint8_t>(Kind::Adopt) ||
      kind > static_cast<std::uint8_t>(Kind::Close)) {
    return std::nullopt;
  }
  m.kind = static_cast<Kind>(kind);
  m.from = Get<std::uint32_t>(data, at);
  m.conn = Get<ConnId>(data, at);
  const auto binary = Get<std::uint8_t>(data, at);
  if (binary > 1) {
    return std::nullopt;
  }
  m.binary = binary == 1;
  m.code = Get<std::uint16_t>(data, at);
  // May be empty: a message of just the header is whole.
  m.bytes = std::string(data.substr(at));
  return m;
}

}  // namespace server
