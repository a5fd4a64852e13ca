#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "frontend/GameStat.h"

namespace {

TEST(GameStatTest, WritesCompactJsonWithMembersInOrder) {
  GameStat stat;
  EXPECT_EQ(stat.ToJson(), R"({"_Match":[]})");
  stat._Match.emplace_back(1, "AI", "lose");
  EXPECT_EQ(stat.ToJson(), R"({"_Match":[{"id":1,"opponent":"AI","result":"lose"}]})");
  stat._Match.emplace_back(2, "Rook\"ie \\ caf\xc3\xa9", "Win");
  EXPECT_EQ(stat.ToJson(), R"({"_Match":[{"id":1,"opponent":"AI","result":"lose"},)"
                           R"({"id":2,"opponent":"Rook\"ie \\ caf)"
                           "\xc3\xa9"
                           R"(","result":"Win"}]})");
}

TEST(GameStatTest, ReadsBackWhatItWrote) {
  GameStat stat;
  stat._Match = {{1, "AI", "lose"},
                 {2, "a:b", "Win"},
                 {3, "line\nbreak\ttab \x01 </script>", "Draw"},
                 {INT_MAX, "", "lose"},
                 {-4, "\xe2\x99\x9e knight", "Win"}};
  std::string why;
  const auto back = GameStat::FromJson(stat.ToJson(), &why);
  ASSERT_TRUE(back.has_value()) << why;
  EXPECT_EQ(*back, stat);
}

TEST(GameStatTest, ANameThatIsNotUtf8IsRepairedRatherThanLost) {
  GameStat stat;
  stat._Match.emplace_back(1, "bad\xff\xfe name", "Win");
  const std::string text = stat.ToJson();
  const auto back = GameStat::FromJson(text);
  ASSERT_TRUE(back.has_value()) << text;
  ASSERT_EQ(back->_Match.size(), 1u);
  EXPECT_EQ(back->_Match[0].id, 1);
  EXPECT_EQ(back->_Match[0].result, "Win");
  EXPECT_NE(back->_Match[0].opponent.find("\xef\xbf\xbd"), std::string::npos)
      << "U+FFFD in place of the bad bytes";
}

TEST(GameStatTest, AcceptsWhitespaceAndMembersItDoesNotKnow) {
  const auto stat = GameStat::FromJson(
      " {\n \"version\": 2, \"_Match\" : [ {\"result\":\"Draw\", \"id\": -1, \"opponent\": "
      "\"Bo\", \"note\": [1, {}]} ] } ");
  ASSERT_TRUE(stat.has_value());
  ASSERT_EQ(stat->_Match.size(), 1u);
  EXPECT_EQ(stat->_Match[0], (Match{-1, "Bo", "Draw"}));
}

TEST(GameStatTest, RefusesTextThatIsNotAHistory) {
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", "", "not JSON"},
      {"blank", "   ", "not JSON"},
      {"cut short", R"({"_Match":[{"id":1,"opponent":"AI")", "not JSON"},
      {"trailing text", R"({"_Match":[]} x)", "not JSON"},
      {"two documents", R"({"_Match":[]}{"_Match":[]})", "not JSON"},
      {"bad UTF-8", "{\"_Match\":[{\"id\":1,\"opponent\":\"\xff\",\"result\":\"Win\"}]}",
       "not JSON"},
      {"null", "null", "not an object"},
      {"an array", "[]", "not an object"},
      {"deeply nested", deep, "not an object"},
      {"no _Match", "{}", "no _Match"},
      {"_Match misspelt", R"({"_match":[]})", "no _Match"},
      {"_Match an object", R"({"_Match":{}})", "no _Match"},
      {"_Match null", R"({"_Match":null})", "no _Match"},
      {"a number record", R"({"_Match":[1]})", "not an object"},
      {"id as text", R"({"_Match":[{"id":"1","opponent":"AI","result":"lose"}]})",
       "not an integer"},
      {"id as float", R"({"_Match":[{"id":1.0,"opponent":"AI","result":"lose"}]})",
       "not an integer"},
      {"id as bool", R"({"_Match":[{"id":true,"opponent":"AI","result":"lose"}]})",
       "not an integer"},
      {"id past 32 bits", R"({"_Match":[{"id":2147483648,"opponent":"AI","result":"lose"}]})",
       "out of range"},
      {"id below 32 bits", R"({"_Match":[{"id":-2147483649,"opponent":"AI","result":"lose"}]})",
       "out of range"},
      {"id past 64 bits",
       R"({"_Match":[{"id":18446744073709551615,"opponent":"AI","result":"lose"}]})",
       "out of range"},
      {"no id", R"({"_Match":[{"opponent":"AI","result":"lose"}]})", "lacks"},
      {"no result", R"({"_Match":[{"id":1,"opponent":"AI"}]})", "lacks"},
      {"opponent null", R"({"_Match":[{"id":1,"opponent":null,"result":"lose"}]})", "not a string"},
      {"result a number", R"({"_Match":[{"id":1,"opponent":"AI","result":0}]})", "not a string"},
      {"second record bad", R"({"_Match":[{"id":1,"opponent":"AI","result":"lose"},{"id":2}]})",
       "record 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(GameStat::FromJson(c.text, &why).has_value());
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

}  // namespace
