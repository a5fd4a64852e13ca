#include <gtest/gtest.h>

#include "protocol/Codec.h"
#include "protocol/Limits.h"
#include "protocol/MoveListBytes.h"
#include "protocol/RejoinMessages.h"

namespace protocol {
namespace {

// A move call's arguments as the game sends them: a castling's two records
// make the longest common move list.
Value CastlingArgs() {
  return Value::Array{Value::Array{0.0f, 0.0f, 0.0f, 1.0f},
                      1,
                      MoveListBytes::Serialize({{0, 0, 0, 2}, {0, 3, 0, 1}}),
                      0,
                      false,
                      false,
                      false,
                      false};
}

// Whatever the match's length, the rejoining player gets every move once, in
// order, in messages that each decode on its side of the frame limit.
TEST(RejoinMessages, HandOverEveryMoveInMessagesThatFitAFrame) {
  const struct {
    const char* what;
    std::size_t count;
    Value move;
  } cases[] = {
      {"no move yet", 0, CastlingArgs()},
      {"a short match", 10, CastlingArgs()},
      {"a long match", 300, CastlingArgs()},
      {"many small items", 200, Value{Bytes{1}}},  // past the decoder's array limit
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Value::Array moves(c.count, c.move);
    const std::vector<ServerMessage> parts = RejoinMessages("Room1", 2, moves, 7);
    ASSERT_FALSE(parts.empty());
    Value::Array gathered;
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const Bytes bytes = Encode(parts[i]);
      EXPECT_LE(bytes.size(), Limits::kMaxFrameBytes);
      const Decoded<ServerMessage> back = DecodeServer(bytes);
      ASSERT_TRUE(back.message) << "part " << i << " of " << bytes.size() << " bytes";
      const Value::Array* got = nullptr;
      if (i == 0) {
        const Rejoined& first = std::get<Rejoined>(*back.message);
        EXPECT_EQ(first.total, c.count);
        EXPECT_EQ(first.acked, 7u);
        EXPECT_EQ(first.actor, 2u);
        got = &first.moves;
      } else {
        got = &std::get<MoreMoves>(*back.message).moves;
        EXPECT_FALSE(got->empty());
      }
      gathered.insert(gathered.end(), got->begin(), got->end());
      // Each message but the last is full: one move more would not fit.
      if (i + 1 < parts.size()) {
        ServerMessage more = parts[i];
        std::visit(
            [&](auto& m) {
              if constexpr (requires { m.moves; }) {
                m.moves.push_back(c.move);
              }
            },
            more);
        EXPECT_TRUE(Encode(more).size() > Limits::kMaxFrameBytes ||
                    got->size() == Limits::kMaxArrayItems)
            << "part " << i;
      }
    }
    EXPECT_EQ(gathered, moves);
  }
}

}  // namespace
}  // namespace protocol
