#include <gtest/gtest.h>

#include <string>

#include "frontend/MultiKeyDictionary.h"

namespace {

TEST(MultiKeyDictionaryTest, IndexerAddsAnInnerDictionaryForANewFirstKey) {
  MultiKeyDictionary<std::string, int, std::string> d;
  EXPECT_FALSE(d.ContainsKey("white"));
  EXPECT_FALSE(d.ContainsKey("white", 1)) << "asking adds nothing";
  EXPECT_EQ(d.Count(), 0u);

  auto& inner = d["white"];
  EXPECT_TRUE(inner.empty());
  EXPECT_TRUE(d.ContainsKey("white"));
  EXPECT_FALSE(d.ContainsKey("white", 1)) << "an empty inner dictionary holds no second key";

  inner[1] = "pawn";
  d["black"][1] = "rook";
  d["white"][2] = "king";
  EXPECT_TRUE(d.ContainsKey("white", 1));
  EXPECT_TRUE(d.ContainsKey("white", 2));
  EXPECT_FALSE(d.ContainsKey("black", 2));
  EXPECT_EQ(d["white"][1], "pawn");
  EXPECT_EQ(d["black"][1], "rook");
  EXPECT_EQ(&d["white"], &inner) << "the same inner dictionary each time";
  EXPECT_EQ(d.Count(), 2u);
}

}  // namespace
