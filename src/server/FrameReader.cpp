/*
 * Turns a stream of bytes, cut anywhere, into WebSocket events for a sink. Feed passes new bytes,
 * joined to any held from before, to Decode, which checks each header, unmasks a whole frame and
 * gives it to OnFrame; what Decode did not use is held for the next Feed. OnFrame reports control
 * frames at once and gathers fragments in message_ until the last one. Fail sets the state that
 * decides how much is still decoded afterwards.
 */
#include "server/FrameReader.h"

#include <algorithm>

namespace server {

namespace {

enum Opcode : std::uint8_t {
  kContinuation = 0x0,
  kText = 0x1,
  kBinary = 0x2,
  kClose = 0x8,
  kPing = 0x9,
  kPong = 0xa,
};

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::span<const std::uint8_t> s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const std::uint8_t c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t n = 0;
    std::uint32_t cp = 0;
    std::uint32_t min = 0;
    if ((c & 0xe0) == 0xc0) {
      n = 1, cp = c & 0x1f, min = 0x80;
    } else if ((c & 0xf0) == 0xe0) {
      n = 2, cp = c & 0x0f, min = 0x800;
    } else if ((c & 0xf8) == 0xf0) {
      n = 3, cp = c & 0x07, min = 0x10000;
    } else {
      return false;
    }
    // The last continuation byte is s[i + n], so a sequence cut off by the end is refused before
    // it is read.
    if (i + n >= s.size()) {
      return false;
    }
    for (std::size_t k = 1; k <= n; ++k) {
      if ((s[i + k] & 0xc0) != 0x80) {
        return false;
      }
      cp = (cp << 6) | (s[i + k] & 0x3f);
    }
    // The minimum catches overlong forms: C0 80 decodes to 0, below the 0x80 that two bytes must
    // reach.
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) {
      return false;
    }
    i += n + 1;
  }
  return true;
}

// Close codes a peer may send.
bool IsValidCloseCode(std::uint16_t code) {
  return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1011) ||
         (code >= 3000 && code <= 4999);
}

}  // namespace

void FrameReader::Feed(std::span<std::uint8_t> data, Sink& sink) {
  if (dead_) {
    return;
  }
  // With nothing held, frames are decoded in the caller's buffer and only an incomplete tail is
  // copied.
  if (held_.empty()) {
    const std::size_t used = Decode(data, sink);
    if (!dead_) {
      held_.assign(data.begin() + static_cast<std::ptrdiff_t>(used), data.end());
    }
    return;
  }
  held_.insert(held_.end(), data.begin(), data.end());
  const std::size_t used = Decode(held_, sink);
  if (dead_) {
    Release(held_);
  } else {
    held_.erase(held_.begin(), held_.begin() + static_cast<std::ptrdiff_t>(used));
    if (held_.empty()) {
      Release(held_);
    }
  }
}

std::size_t FrameReader::Decode(std::span<std::uint8_t> data, Sink& sink) {
  std::size_t at = 0;
  while (!dead_) {
    // An oversized frame may span many reads; skip_ carries what remains of it from one call to
    // the next.
    if (skip_ > 0) {
      const std::size_t n =
          static_cast<std::size_t>(std::min<std::uint64_t>(skip_, data.size() - at));
      skip_ -= n;
      at += n;
      if (skip_ > 0) {
        return at;
      }
    }
    const std::size_t left = data.size() - at;
    if (left < 2) {
      return at;
    }
    const std::uint8_t b0 = data[at];
    const std::uint8_t b1 = data[at + 1];
    const bool fin = (b0 & 0x80) != 0;
    const std::uint8_t opcode = b0 & 0x0f;
    std::size_t header = 2;
    std::uint64_t length = b1 & 0x7f;
    if (length == 126) {
      header = 4;
    } else if (length == 127) {
      header = 10;
    }
    header += 4;  // the mask
    // These checks need only the first two bytes, so a bad frame fails without waiting for the
    // rest of its header.
    if ((b0 & 0x70) != 0) {
      Fail(1002, "reserved bits set", sink);
      break;
    }
    if ((b1 & 0x80) == 0) {
      Fail(1002, "unmasked frame", sink);
      break;
    }
    const bool control = (opcode & 0x8) != 0;
    if (opcode != kContinuation && opcode != kText && opcode != kBinary && opcode != kClose &&
        opcode != kPing && opcode != kPong) {
      Fail(1002, "unknown opcode", sink);
      break;
    }
    if (control && (!fin || length > 125)) {
      Fail(1002, "bad control frame", sink);
      break;
    }
    if (left < header) {
      return at;
    }
    if (length == 126) {
      length = (std::uint64_t{data[at + 2]} << 8) | data[at + 3];
    } else if (length == 127) {
      length = 0;
      for (std::size_t k = 0; k < 8; ++k) {
        length = (length << 8) | data[at + 2 + k];
      }
      if (length >> 63) {
        Fail(1002, "bad length", sink);
        break;
      }
    }
    if (!control) {
      // A continuation must follow an unfinished message, and a new message must not start inside
      // one; control frames may come between.
      if ((opcode == kContinuation) != inMessage_) {
        Fail(1002, inMessage_ ? "unfinished message" : "continuation without a message", sink);
        break;
      }
      // Checked before the payload has arrived, so an oversized frame is never gathered.
      // Subtracting from the limit avoids overflow in a sum with a huge length: with a limit of
      // 1000 and 600 gathered, a fragment of 401 is refused.
      if (length > maxMessageBytes_ - std::min(message_.size(), maxMessageBytes_)) {
        // The rest of the frame is skipped, so that the peer's close can still be read.
        if (!failed_) {
          Fail(1009, "message too big", sink);
        }
        Release(message_);
        inMessage_ = false;
        skip_ = length;
        at += header;
        continue;
      }
    }
    // Nothing is unmasked until the whole payload is here. The frame is parsed again from its
    // header next time, and a part unmasked early would then be masked again by the second XOR.
    if (left - header < length) {
      return at;
    }
    const std::uint8_t* mask = &data[at + header - 4];
    const std::span<std::uint8_t> payload = data.subspan(at + header, length);
    for (std::size_t k = 0; k < payload.size(); ++k) {
      payload[k] ^= mask[k & 3];
    }
    // Moved on before OnFrame, so the frame counts as used even when decoding stops there.
    at += header + length;
    if (!OnFrame(opcode, fin, payload, sink)) {
      break;
    }
  }
  return at;
}

bool FrameReader::OnFrame(std::uint8_t opcode, bool fin, std::span<const std::uint8_t> payload,
                          Sink& sink) {
  switch (opcode) {
    case kPing:
      sink.OnFrame({Kind::Ping, false, 0, payload, {}});
      return true;
    case kPong:
      sink.OnFrame({Kind::Pong, false, 0, payload, {}});
      return true;
    case kClose: {
      if (payload.size() == 1) {
        Fail(1002, "bad close frame", sink);
        return false;
      }
      std::uint16_t code = 1005;
      std::span<const std::uint8_t> reason;
      if (payload.size() >= 2) {
        code = static_cast<std::uint16_t>((payload[0] << 8) | payload[1]);
        reason = payload.subspan(2);
        if (!IsValidCloseCode(code)) {
          Fail(1002, "bad close code", sink);
          return false;
        }
        if (!IsUtf8(reason)) {
          Fail(1007, "close reason not UTF-8", sink);
          return false;
        }
      }
      sink.OnFrame({Kind::Close,
                    false,
                    code,
                    {},
                    {reinterpret_cast<const char*>(reason.data()), reason.size()}});
      return true;
    }
    default:
      break;
  }
  if (opcode != kContinuation) {
    messageBinary_ = opcode == kBinary;
  }
  std::span<const std::uint8_t> whole = payload;
  // A message in a single frame skips this and is checked and reported straight from the read
  // buffer, without a copy.
  if (!fin || inMessage_) {
    message_.insert(message_.end(), payload.begin(), payload.end());
    inMessage_ = !fin;
    if (!fin) {
      return true;
    }
    whole = message_;
  }
  // After a failure, messages are still followed to their end but no longer reported.
  if (!failed_) {
    if (!messageBinary_ && !IsUtf8(whole)) {
      Fail(1007, "text not UTF-8", sink);
    } else {
      sink.OnFrame({Kind::Message, messageBinary_, 0, whole, {}});
    }
  }
  // Only after the sink has returned, since the event's payload may point into message_.
  Release(message_);
  return !dead_;
}

void FrameReader::Fail(std::uint16_t code, std::string_view why, Sink& sink) {
  failed_ = true;
  // Only a protocol error (1002) ends decoding; after 1007 or 1009 the frame boundaries are still
  // known.
  dead_ = code == 1002;
  if (dead_) {
    Release(message_);
    inMessage_ = false;
  }
  sink.OnFrame({Kind::Fail, false, code, {}, why});
}

void FrameReader::Release(std::vector<std::uint8_t>& v) {
  // What one large message took is given back; small buffers are kept.
  if (v.capacity() > 8192) {
    // Swapping with an empty vector frees the memory; clear() would keep the capacity.
    std::vector<std::uint8_t>().swap(v);
  } else {
    v.clear();
  }
}

}  // namespace server
