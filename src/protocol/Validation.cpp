#include "protocol/Validation.h"

#include <cstdint>

#include "protocol/CallCatalogue.h"
#include "protocol/Limits.h"
#include "protocol/RoomCodes.h"

namespace protocol {
namespace {

// Valid UTF-8 (shortest forms, no surrogates, at most U+10FFFF); clean text
// also holds no C0, DEL or C1.
bool IsUtf8(std::string_view text, bool clean) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    std::uint32_t cp = 0;
    std::size_t len = 0;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      cp = c & 0x1F;
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      cp = c & 0x0F;
      len = 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      cp = c & 0x07;
      len = 4;
    } else {
      return false;
    }
    if (i + len > text.size()) {
      return false;
    }
    for (std::size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<std::uint8_t>(text[i + k]);
      if ((cc & 0xC0) != 0x80) {
        return false;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    if (clean && (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))) {
      return false;
    }
    i += len;
  }
  return true;
}

bool IsPropertyValue(const Value& v) {
  if (const std::string* s = v.AsString()) {
    // Every peer decodes them as text; bytes are what `bin` is for.
    return s->size() <= Limits::kMaxPropertyValueBytes && IsUtf8(*s, false);
  }
  if (const Bytes* b = v.AsBytes()) {
    return b->size() <= Limits::kMaxPropertyValueBytes;
  }
  return v.AsArray() == nullptr;
}

}  // namespace

bool Validation::IsCleanName(std::string_view text) {
  return !text.empty() && text.size() <= Limits::kMaxNameBytes && IsUtf8(text, true);
}

std::optional<ErrorCode> Validation::Check(const SetPlayer& message) {
  if (!IsCleanName(message.nick)) {
    return ErrorCode::BadNick;
  }
  const Properties& props = message.properties;
  if (props.size() > Limits::kMaxProperties) {
    return ErrorCode::BadProperties;
  }
  for (std::size_t i = 0; i < props.size(); ++i) {
    const Property& p = props[i];
    if (p.key.size() > Limits::kMaxPropertyKeyBytes || !IsCleanName(p.key) ||
        !IsPropertyValue(p.value)) {
      return ErrorCode::BadProperties;
    }
    for (std::size_t k = 0; k < i; ++k) {
      if (props[k].key == p.key) {
        return ErrorCode::BadProperties;
      }
    }
    if (p.key == "AX") {
      const std::int64_t* avatar = p.value.AsInt();
      if (!avatar || *avatar < 0 || *avatar > 255) {
        return ErrorCode::BadProperties;
      }
    }
  }
  return std::nullopt;
}

std::optional<ErrorCode> Validation::Check(const CreateRoom& message) {
  if (!IsCleanName(message.name) || message.maxPlayers < 1 ||
      message.maxPlayers > static_cast<std::uint32_t>(Limits::kMaxRoomPlayers)) {
    return ErrorCode::BadRoomOptions;
  }
  return std::nullopt;
}

std::optional<ErrorCode> Validation::Check(const Call& message) {
  if (message.target != Target::Others && message.target != Target::AllViaServer) {
    return ErrorCode::BadTarget;
  }
  if (auto error = CallCatalogue::Check(message.method, message.args)) {
    return error;
  }
  // Moves are numbered from 1, and only moves.
  if (message.seq && (*message.seq == 0 || message.method != CallCatalogue::kMoveOpponentpiece)) {
    return ErrorCode::BadSequence;
  }
  return std::nullopt;
}

bool Validation::IsToken(std::string_view text) {
  if (text.size() != Limits::kTokenChars) {
    return false;
  }
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

bool Validation::IsBoardId(std::string_view text) {
  if (text.empty() || text.size() > Limits::kMaxBoardBytes) {
    return false;
  }
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
          c == '_' || c == '-')) {
      return false;
    }
  }
  return true;
}

std::optional<ErrorCode> Validation::Check(const Rejoin& message) {
  if (!IsToken(message.token)) {
    return ErrorCode::BadToken;
  }
  return std::nullopt;
}

std::optional<ErrorCode> Validation::Check(const CreatePrivate& message) {
  if (!IsCleanName(message.name)) {
    return ErrorCode::BadRoomOptions;
  }
  return std::nullopt;
}

std::optional<ErrorCode> Validation::Check(const JoinPrivate& message) {
  if (!RoomCodes::IsCode(message.code)) {
    return ErrorCode::BadCode;
  }
  return std::nullopt;
}

std::optional<ErrorCode> Validation::Check(const SignIn& message) {
  if (!message.token.empty() && !IsToken(message.token)) {
    return ErrorCode::BadToken;
  }
  if (!IsCleanName(message.name)) {
    return ErrorCode::BadNick;
  }
  return std::nullopt;
}

std::optional<ErrorCode> Validation::Check(const ReportScore& message) {
  if (!IsToken(message.token)) {
    return ErrorCode::BadToken;
  }
  if (!IsBoardId(message.board)) {
    return ErrorCode::UnknownBoard;
  }
  if (message.score < 0 || message.score > Limits::kMaxScore) {
    return ErrorCode::BadScore;
  }
  return std::nullopt;
}

std::optional<ErrorCode> Validation::Check(const GetLeaderboard& message) {
  if (!message.token.empty() && !IsToken(message.token)) {
    return ErrorCode::BadToken;
  }
  if (!IsBoardId(message.board)) {
    return ErrorCode::UnknownBoard;
  }
  if (message.count < 1 || message.count > Limits::kMaxLeaderboardEntries) {
    return ErrorCode::BadCount;
  }
  return std::nullopt;
}

std::optional<ErrorCode> Validation::Check(const GetRatings& message) {
  if (!message.token.empty() && !IsToken(message.token)) {
    return ErrorCode::BadToken;
  }
  if (message.count < 1 || message.count > Limits::kMaxLeaderboardEntries) {
    return ErrorCode::BadCount;
  }
  return std::nullopt;
}

}  // namespace protocol
