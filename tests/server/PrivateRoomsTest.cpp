#include <gtest/gtest.h>

#include <map>

#include "protocol/RoomCodes.h"
#include "server/PrivateRooms.h"

namespace server {
namespace {

// Thousands of rooms waiting at once: every code is of the alphabet and free,
// and every letter of the alphabet comes up about as often as the others.
TEST(PrivateRooms, CodesAreDrawnEvenlyFromTheWholeAlphabetAndNeverShared) {
  using protocol::RoomCodes;
  PrivateRooms rooms;
  std::map<char, int> seen;
  constexpr int kRooms = 3000;
  for (RoomId id = 1; id <= kRooms; ++id) {
    const std::optional<std::string> code = rooms.NewCode();
    ASSERT_TRUE(code);
    ASSERT_TRUE(RoomCodes::IsCode(*code)) << *code;
    ASSERT_FALSE(rooms.Find(*code)) << *code << " given twice";
    rooms.Open(id, *code);
    for (char c : *code) {
      ++seen[c];
    }
  }
  EXPECT_EQ(rooms.OpenCount(), static_cast<std::size_t>(kRooms));
  ASSERT_EQ(seen.size(), RoomCodes::kAlphabet.size());
  const double expected = kRooms * RoomCodes::kLength / double(RoomCodes::kAlphabet.size());
  for (const auto& [letter, count] : seen) {
    EXPECT_GT(count, expected * 0.8) << letter;
    EXPECT_LT(count, expected * 1.2) << letter;
  }
}

TEST(PrivateRooms, AClosedRoomStaysPrivateButItsCodeIsGone) {
  PrivateRooms rooms;
  rooms.Open(7, "K7M2PX");
  EXPECT_EQ(rooms.Find("K7M2PX"), std::optional<RoomId>(7));
  rooms.Close(7);
  EXPECT_FALSE(rooms.Find("K7M2PX"));
  EXPECT_TRUE(rooms.IsPrivate(7));
  rooms.Remove(7);
  EXPECT_FALSE(rooms.IsPrivate(7));
  rooms.Open(8, "K7M2PX");  // a forgotten code may be drawn again
  EXPECT_EQ(rooms.Find("K7M2PX"), std::optional<RoomId>(8));
}

}  // namespace
}  // namespace server
