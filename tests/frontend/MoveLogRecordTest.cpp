/*
 * Exercises the record that keeps each match's moves under its id, both as an object edited with
 * Put, Find and DropFrom and as JSON. Text goes out through ToJson and comes back through
 * FromJson, which yields either a record or a reason for refusing. The refusal table covers broken
 * JSON, wrong types, ids out of range or order, and malformed moves.
 */
#include <gtest/gtest.h>

#include <string>

#include "frontend/MoveLogRecord.h"

namespace {

TEST(MoveLogRecordTest, WritesCompactJsonAndReadsItBack) {
  MoveLogRecord record;
  EXPECT_EQ(record.ToJson(), R"({"matches":[]})");
  // The ids arrive as 3, 1, 7 but are written as 1, 3, 7: Put keeps the entries ascending, which
  // FromJson demands when reading. A match without moves still gets an entry.
  record.Put(3, {"d4e5", "f6e5"});
  record.Put(1, {});
  record.Put(7, {"h7h8q"});
  const std::string json = record.ToJson();
  EXPECT_EQ(json, R"({"matches":[{"id":1,"moves":[]},{"id":3,"moves":["d4e5","f6e5"]},)"
                  R"({"id":7,"moves":["h7h8q"]}]})");
  std::string why;
  const auto back = MoveLogRecord::FromJson(json, &why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(*back, record);
  // Find returns a null pointer for an id without an entry, so this must hold before the result is
  // dereferenced.
  ASSERT_NE(back->Find(3), nullptr);
  EXPECT_EQ(back->Find(3)->moves.size(), 2u);
  EXPECT_EQ(back->Find(2), nullptr);
}

TEST(MoveLogRecordTest, PutReplacesAMatchsMovesAndDropFromForgetsLaterIds) {
  MoveLogRecord record;
  record.Put(1, {"d4e5"});
  record.Put(2, {"a1a2"});
  record.Put(1, {"d4e5", "f6e5"});
  record.Put(2, {"a1a2", "b2b3"});
  EXPECT_EQ(record.matches.size(), 2u);
  EXPECT_EQ(record.Find(1)->moves, (std::vector<std::string>{"d4e5", "f6e5"}));
  EXPECT_EQ(record.Find(2)->moves, (std::vector<std::string>{"a1a2", "b2b3"}));
  // The given id is dropped too: of 1 and 2, only 1 stays.
  record.DropFrom(2);
  EXPECT_EQ(record.matches.size(), 1u);
  EXPECT_NE(record.Find(1), nullptr);
}

TEST(MoveLogRecordTest, RefusesWhatTheGameNeverWritesAndSaysWhy) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"", "not JSON"},
      {R"({"matches":[)", "not JSON"},
      {"[]", "not an object"},
      {R"({"_Match":[]})", "no matches array"},
      {R"({"matches":{}})", "no matches array"},
      {R"({"matches":[3]})", "entry is not an object"},
      {R"({"matches":[{"id":1}]})", "lacks an id or a moves array"},
      {R"({"matches":[{"moves":[]}]})", "lacks an id or a moves array"},
      {R"({"matches":[{"id":"1","moves":[]}]})", "not a 32-bit integer"},
      {R"({"matches":[{"id":1.5,"moves":[]}]})", "not a 32-bit integer"},
      {R"({"matches":[{"id":4294967296,"moves":[]}]})", "not a 32-bit integer"},
      {R"({"matches":[{"id":2,"moves":[]},{"id":2,"moves":[]}]})", "not ascending"},
      {R"({"matches":[{"id":1,"moves":[5]}]})", "not a string"},
      {R"({"matches":[{"id":1,"moves":["d4e9"]}]})", "notation"},
      {R"({"matches":[{"id":1,"moves":["D4E5"]}]})", "notation"},
      {R"({"matches":[{"id":1,"moves":["d4e5 "]}]})", "notation"},
      {R"({"matches":[{"id":1,"moves":["h7h8k"]}]})", "notation"},
  };
  // Ids must be JSON integers that fit 32 bits: "1" is a string, 1.5 a fraction, and 4294967296 is
  // 2^32, too large even for an unsigned type. Moves are matched exactly, so capitals, a trailing
  // space or a rank of 9 are refused.
  for (const auto& c : cases) {
    std::string why;
    EXPECT_FALSE(MoveLogRecord::FromJson(c.text, &why)) << c.text;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.text << " -> " << why;
  }
}

TEST(MoveLogRecordTest, IgnoresMembersItDoesNotKnow) {
  const auto record =
      MoveLogRecord::FromJson(R"({"v":2,"matches":[{"id":1,"moves":["d4e5"],"note":"x"}]})");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Find(1)->moves, (std::vector<std::string>{"d4e5"}));
}

}  // namespace
