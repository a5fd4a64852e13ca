#include "protocol/CallCatalogue.h"

#include <array>
#include <cmath>

#include "protocol/Limits.h"
#include "protocol/Validation.h"

namespace protocol {
namespace {

using A = CallCatalogue::Arg;

constexpr std::array kMoveArgs = {A::Rotation, A::Int16, A::MoveBytes, A::Int16,
                                  A::Bool,     A::Bool,  A::Bool,      A::Bool};
constexpr std::array kSoundArgs = {A::Bool, A::Bool, A::Bool, A::Bool, A::Bool};
constexpr std::array<A, 0> kNoArgs = {};
constexpr std::array kGameOverArgs = {A::Name, A::UInt8};

bool IntIn(const Value& v, std::int64_t lo, std::int64_t hi) {
  const std::int64_t* i = v.AsInt();
  return i && *i >= lo && *i <= hi;
}

bool Fits(A type, const Value& v) {
  switch (type) {
    case A::Bool:
      return v.AsBool() != nullptr;
    case A::Int16:
      return IntIn(v, -32768, 32767);
    case A::UInt8:
      return IntIn(v, 0, 255);
    case A::Rotation: {
      const Value::Array* xyzw = v.AsArray();
      if (!xyzw || xyzw->size() != 4) {
        return false;
      }
      for (const Value& c : *xyzw) {
        const float* f = c.AsFloat32();
        if (!f || !std::isfinite(*f)) {
          return false;
        }
      }
      return true;
    }
    case A::MoveBytes: {
      const Bytes* b = v.AsBytes();
      return b && !b->empty() && b->size() <= Limits::kMaxMoveBytes;
    }
    case A::Name: {
      const std::string* s = v.AsString();
      return s && Validation::IsCleanName(*s);
    }
  }
  return false;
}

}  // namespace

std::optional<std::span<const CallCatalogue::Arg>> CallCatalogue::ArgsOf(std::string_view method) {
  if (method == kMoveOpponentpiece) {
    return kMoveArgs;
  }
  if (method == kPlaySounds) {
    return kSoundArgs;
  }
  if (method == kChangeTurnData) {
    return kNoArgs;
  }
  if (method == kInstantGameOver) {
    return kGameOverArgs;
  }
  return std::nullopt;
}

std::optional<ErrorCode> CallCatalogue::Check(std::string_view method, const Value::Array& args) {
  std::optional<std::span<const Arg>> types = ArgsOf(method);
  if (!types) {
    return ErrorCode::UnknownMethod;
  }
  if (args.size() != types->size()) {
    return ErrorCode::BadArguments;
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!Fits((*types)[i], args[i])) {
      return ErrorCode::BadArguments;
    }
  }
  return std::nullopt;
}

}  // namespace protocol
