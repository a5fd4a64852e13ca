#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "protocol/ErrorCode.h"
#include "protocol/Messages.h"

namespace protocol {

// A decoded message, or why there is none. `kind` is the first element when it
// could be read as a kind, so that an error reply can name the request.
template <class Message>
struct Decoded {
  std::optional<Message> message;
  ErrorCode error = ErrorCode::Malformed;
  std::uint8_t kind = 0;
};

// One message per WebSocket binary message. Decoding checks the structure
// (an array of the kind's length, a move call's number the only field that
// may be left out, each field of its type); what the
// fields say (name rules, the call catalogue) is for Validation. Never reads
// outside `bytes`, never throws, and allocates no more than the frame limit
// allows.
Decoded<ClientMessage> DecodeClient(std::span<const std::uint8_t> bytes);
Decoded<ServerMessage> DecodeServer(std::span<const std::uint8_t> bytes);

Bytes Encode(const ClientMessage& message);
Bytes Encode(const ServerMessage& message);

// One value alone, for what the service keeps of its own (a room's state):
// the same encoding as the messages' fields. Decoding answers none for bytes
// that are not exactly one value of the protocol's types nested at most
// `maxDepth` deep; like the messages, it never throws or reads outside them.
Bytes EncodeValue(const Value& value);
std::optional<Value> DecodeValue(std::span<const std::uint8_t> bytes, std::uint32_t maxDepth);

}  // namespace protocol
