#include "protocol/RejoinMessages.h"

#include <cassert>

#include "protocol/Codec.h"
#include "protocol/Limits.h"

namespace protocol {

std::vector<ServerMessage> RejoinMessages(const std::string& room, std::uint32_t actor,
                                          const Value::Array& moves, std::uint32_t acked) {
  const auto total = static_cast<std::uint32_t>(moves.size());
  const std::size_t emptyMore = Encode(ServerMessage{MoreMoves{}}).size();
  // An array's header grows from one byte to three past 15 items.
  constexpr std::size_t kHeaderGrowth = 2;
  std::vector<ServerMessage> out;
  out.emplace_back(Rejoined{room, actor, {}, acked, total});
  std::size_t used = Encode(out.back()).size() + kHeaderGrowth;
  const auto chunk = [&out]() -> Value::Array& {
    if (auto* first = std::get_if<Rejoined>(&out.back())) {
      return first->moves;
    }
    return std::get<MoreMoves>(out.back()).moves;
  };
  for (const Value& move : moves) {
    const std::size_t size = Encode(ServerMessage{MoreMoves{{move}}}).size() - emptyMore;
    if (used + size > Limits::kMaxFrameBytes || chunk().size() >= Limits::kMaxArrayItems) {
      out.emplace_back(MoreMoves{});
      used = emptyMore + kHeaderGrowth;
    }
    // A move call fits a client's frame, so it fits a message of its own.
    assert(used + size <= Limits::kMaxFrameBytes);
    chunk().push_back(move);
    used += size;
  }
  return out;
}

}  // namespace protocol
