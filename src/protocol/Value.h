#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace protocol {

using Bytes = std::vector<std::uint8_t>;

// One msgpack value as the protocol carries it: call arguments and player
// properties. Floats keep their width, because the call catalogue asks for
// 32-bit floats and a peer may check it. Maps are not values: only the
// player's property table is a map, and it has a type of its own.
struct Value {
  using Array = std::vector<Value>;
  std::variant<std::monostate, bool, std::int64_t, float, double, std::string, Bytes, Array> v;

  Value() = default;
  Value(bool b) : v(b) {}
  Value(std::int64_t i) : v(i) {}
  Value(int i) : v(std::int64_t{i}) {}
  Value(float f) : v(f) {}
  Value(double d) : v(d) {}
  Value(std::string s) : v(std::move(s)) {}
  Value(const char* s) : v(std::string(s)) {}
  Value(Bytes b) : v(std::move(b)) {}
  Value(Array a) : v(std::move(a)) {}

  bool IsNil() const { return std::holds_alternative<std::monostate>(v); }
  const bool* AsBool() const { return std::get_if<bool>(&v); }
  const std::int64_t* AsInt() const { return std::get_if<std::int64_t>(&v); }
  const float* AsFloat32() const { return std::get_if<float>(&v); }
  const double* AsFloat64() const { return std::get_if<double>(&v); }
  const std::string* AsString() const { return std::get_if<std::string>(&v); }
  const Bytes* AsBytes() const { return std::get_if<Bytes>(&v); }
  const Array* AsArray() const { return std::get_if<Array>(&v); }

  friend bool operator==(const Value&, const Value&) = default;
};

// A player's custom properties, in the order they were set.
struct Property {
  std::string key;
  Value value;
  friend bool operator==(const Property&, const Property&) = default;
};
using Properties = std::vector<Property>;

// The value under `key`, or null.
const Value* FindProperty(const Properties& properties, const std::string& key);

}  // namespace protocol
