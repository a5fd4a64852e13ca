/*
 * Checks move list text in both directions: Write turns comments and moves into numbered pairs,
 * and Read turns such text, or looser typing, back into moves or into an error that names the
 * line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/MoveListText.h"

namespace {

TEST(MoveListTextTest, WritesNumberedPairsUnderCommentsAndReadsThemBack) {
  const std::vector<std::string> moves = {"d4e5", "f6e5", "a5a6", "h7h8q", "b1c3"};
  const std::string text = move_list_text::Write({"Corner Chess 3D", "Kim v/s AI\nlose"}, moves);
  // The newline inside the second comment becomes a space; left in, it would put "lose" on a line
  // of its own, outside the comment. Five moves make three lines, the last holding one move.
  EXPECT_EQ(text, "# Corner Chess 3D\n# Kim v/s AI lose\n1. d4e5 f6e5\n2. a5a6 h7h8q\n3. b1c3\n");
  const move_list_text::Parsed back = move_list_text::Read(text);
  EXPECT_EQ(back.error, "");
  EXPECT_EQ(back.moves, moves);
  EXPECT_TRUE(move_list_text::Write({}, {}).empty());
}

TEST(MoveListTextTest, ReadsWhatPeopleTypeAndNamesTheLineOfAMistake) {
  const struct {
    const char* text;
    std::vector<std::string> moves;
    const char* error;
  } cases[] = {
      {"", {}, ""},
      {"d4e5 f6e5", {"d4e5", "f6e5"}, ""},
      {"\r\n  # note\r\n\t1. d4e5\t f6e5 \r\n2.\r\n", {"d4e5", "f6e5"}, ""},
      {"1.d4e5", {}, "line 1: '1.d4e5' is not a move"},
      {"# ok\n1. d4e5 f6\n", {}, "line 2: 'f6' is not a move"},
      {"d4e5 # no comments after moves", {}, "line 1: '#' is not a move"},
  };
  for (const auto& c : cases) {
    const move_list_text::Parsed parsed = move_list_text::Read(c.text);
    EXPECT_EQ(parsed.moves, c.moves) << c.text;
    // Only the start of the message is compared. An empty expectation would match any message this
    // way, so the next check compares emptiness.
    EXPECT_EQ(parsed.error.substr(0, std::string(c.error).size()), c.error) << c.text;
    EXPECT_EQ(parsed.error.empty(), std::string(c.error).empty()) << c.text;
  }
}

}  // namespace
