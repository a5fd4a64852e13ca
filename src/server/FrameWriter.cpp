#include "server/FrameWriter.h"

#include <algorithm>

namespace server {

namespace {

void Frame(std::vector<std::uint8_t>& out, std::uint8_t opcode,
           std::span<const std::uint8_t> payload) {
  out.push_back(static_cast<std::uint8_t>(0x80 | opcode));
  const std::size_t n = payload.size();
  if (n < 126) {
    out.push_back(static_cast<std::uint8_t>(n));
  } else if (n <= 0xffff) {
    out.push_back(126);
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    out.push_back(static_cast<std::uint8_t>(n));
  } else {
    out.push_back(127);
    for (int shift = 56; shift >= 0; shift -= 8) {
      out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(n) >> shift));
    }
  }
  out.insert(out.end(), payload.begin(), payload.end());
}

}  // namespace

void FrameWriter::Binary(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> payload) {
  Frame(out, 0x2, payload);
}

void FrameWriter::Ping(std::vector<std::uint8_t>& out) {
  Frame(out, 0x9, {});
}

void FrameWriter::Pong(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> payload) {
  Frame(out, 0xa, payload);
}

void FrameWriter::Close(std::vector<std::uint8_t>& out, std::uint16_t code,
                        std::string_view reason) {
  if (code == 1005) {
    Frame(out, 0x8, {});
    return;
  }
  // A control frame holds 125 bytes: the code and at most 123 of the reason.
  std::uint8_t body[125];
  body[0] = static_cast<std::uint8_t>(code >> 8);
  body[1] = static_cast<std::uint8_t>(code);
  const std::size_t n = std::min<std::size_t>(reason.size(), 123);
  std::copy_n(reason.begin(), n, body + 2);
  Frame(out, 0x8, {body, n + 2});
}

}  // namespace server
