#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace server {

// Decodes what a client sends over an open WebSocket: masked frames, possibly
// split across reads, fragmented messages and control frames in between. It
// touches no socket; the session feeds it what it read and hears events.
class FrameReader {
 public:
  enum class Kind : std::uint8_t {
    Message,  // a complete data message; `binary` tells text from binary
    Ping,
    Pong,
    Close,  // the peer's close frame: `code` (1005 when it gave none) and `text`
    Fail,   // the peer broke the rules: close with `code`; `text` says why
  };
  struct Event {
    Kind kind;
    bool binary = false;
    std::uint16_t code = 0;
    // Valid only during the call; unmasked in the caller's buffer or ours.
    std::span<const std::uint8_t> payload;
    std::string_view text;
  };
  class Sink {
   public:
    virtual ~Sink() = default;
    // One event, in the order the frames came. After a Fail with 1002 nothing
    // more is decoded; after other fails only control frames are.
    virtual void OnFrame(const Event& event) = 0;
  };

  explicit FrameReader(std::size_t maxMessageBytes) : maxMessageBytes_(maxMessageBytes) {}

  // Decodes the complete frames of what came so far, unmasking `data` in
  // place; an incomplete frame's bytes are kept for the next call.
  void Feed(std::span<std::uint8_t> data, Sink& sink);

  // Bytes held for an incomplete frame or message.
  std::size_t Held() const { return held_.size() + message_.size(); }

 private:
  // Decodes frames from the front of `data`; answers the bytes used.
  std::size_t Decode(std::span<std::uint8_t> data, Sink& sink);
  // One complete frame; false when decoding must stop.
  bool OnFrame(std::uint8_t opcode, bool fin, std::span<const std::uint8_t> payload, Sink& sink);
  void Fail(std::uint16_t code, std::string_view why, Sink& sink);
  static void Release(std::vector<std::uint8_t>& v);

  std::size_t maxMessageBytes_;
  std::vector<std::uint8_t> held_;
  // The fragments of a message so far.
  std::vector<std::uint8_t> message_;
  bool inMessage_ = false;
  bool messageBinary_ = false;
  // Payload bytes of an oversized frame still to be skipped.
  std::uint64_t skip_ = 0;
  bool failed_ = false;
  bool dead_ = false;
};

}  // namespace server
