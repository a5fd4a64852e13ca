#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace server::redis {

// One reply of the server, copied out of hiredis's tree.
struct RedisReply {
  enum class Type { Nil, Integer, Status, Error, String, Array };
  Type type = Type::Nil;
  std::int64_t integer = 0;
  // A string's bytes, a status or an error's text.
  std::string text;
  std::vector<RedisReply> elements;

  bool IsNil() const { return type == Type::Nil; }
  bool IsError() const { return type == Type::Error; }
  bool IsInteger() const { return type == Type::Integer; }
  bool IsString() const { return type == Type::String; }
  bool IsArray() const { return type == Type::Array; }
};

}  // namespace server::redis
