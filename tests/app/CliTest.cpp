#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DriverFixture.h"
#include "app/cli/Cli.h"
#include "frontend/MoveListText.h"
#include "support/TempDir.h"
#include "support/TextLines.h"

namespace {

struct Outcome {
  int code;
  std::string out;
  std::string err;
};

Outcome RunTool(const std::vector<std::string>& args) {
  std::ostringstream out;
  std::ostringstream err;
  const int code = RunCli(args, out, err);
  return {code, out.str(), err.str()};
}

// Every case runs on the compact position and again through the match scene:
// the answers must be the same.
class CliTest : public ::testing::TestWithParam<bool> {
 protected:
  // The command line with --through-match after the command when the test runs
  // through the match.
  static Outcome Cli(std::vector<std::string> args) {
    if (GetParam() && !args.empty() && args.front() != "help") {
      args.insert(args.begin() + 1, kThroughMatchOption);
    }
    return RunTool(args);
  }
};
INSTANTIATE_TEST_SUITE_P(BothPaths, CliTest, ::testing::Bool(),
                         [](const auto& p) { return p.param ? "ThroughMatch" : "Compact"; });

// The words of a command line: `before`, the line's moves, then `after`.
std::vector<std::string> With(std::vector<std::string> before, const std::vector<std::string>& line,
                              const std::vector<std::string>& after = {}) {
  before.insert(before.end(), line.begin(), line.end());
  before.insert(before.end(), after.begin(), after.end());
  return before;
}

TEST_P(CliTest, MovesListsTheLegalMovesSortedOnePerLine) {
  const Outcome start = Cli({"moves"});
  EXPECT_EQ(start.code, kExitOk);
  EXPECT_EQ(start.err, "");
  const std::vector<std::string> lines = Lines(start.out);
  ASSERT_EQ(lines.size(), 23u);
  EXPECT_EQ(lines.front(), "a5a6");
  EXPECT_EQ(lines.back(), "e1g1");
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));

  // Castling is the king's two-square move; the rook comes along.
  const Outcome ready = Cli(With({"moves"}, kCastlingReady));
  EXPECT_NE(ready.out.find("a1a3\n"), std::string::npos);
  const Outcome black = Cli(With({"moves"}, kCastlingReady, {"a1a3"}));
  EXPECT_EQ(black.code, kExitOk);
  EXPECT_NE(black.out.find("h8h6\n"), std::string::npos);

  // A pawn reaching its last line is listed once per promotion choice.
  const Outcome promotions = Cli({"moves", "a5a7", "h4h3"});
  EXPECT_NE(promotions.out.find("a7a8b\na7a8n\na7a8q\na7a8r\n"), std::string::npos);
  const Outcome queen = Cli({"moves", "a5a7", "h4h3", "a7a8q", "h3h2"});
  EXPECT_EQ(queen.code, kExitOk) << queen.err;
  EXPECT_NE(queen.out.find("a8d8\n"), std::string::npos) << "the new queen takes on d8";
}

TEST_P(CliTest, AnEndedLineSaysHowItEnded) {
  EXPECT_EQ(Cli(With({"moves"}, kMateLine)).out, "terminal: no-move\n");
  EXPECT_EQ(Cli(With({"moves"}, kDrawLine)).out, "terminal: draw\n");
  EXPECT_EQ(Cli(With({"perft", "2"}, kMateLine)).out, "perft 2: 0\n");
}

TEST_P(CliTest, PerftAndDivideCount) {
  EXPECT_EQ(Cli({"perft", "2"}).out, "perft 2: 513\n");
  EXPECT_EQ(Cli({"perft", "0"}).out, "perft 0: 1\n");
  EXPECT_EQ(Cli({"perft", "1", "d4e5"}).out, "perft 1: 19\n");

  const Outcome divide = Cli({"divide", "2"});
  EXPECT_EQ(divide.code, kExitOk);
  const std::vector<std::string> lines = Lines(divide.out);
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines.front(), "a5a6: 23");
  EXPECT_EQ(lines.back(), "total: 513");
  const Outcome one = Cli({"divide", "1", "a5a7", "h4h3"});
  EXPECT_NE(one.out.find("a7a8q: 1\na7a8r: 1\n"), std::string::npos);
  EXPECT_NE(one.out.find("total: 25\n"), std::string::npos);
}

TEST_P(CliTest, BadCommandLinesAndIllegalMovesGetOneLineAndExitTwo) {
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  const Case cases[] = {
      {{}, "no command given; try 'cornerchess-cli help'"},
      {{"play"},
       "unknown command 'play'; the commands are moves, perft, divide, selfplay, search, bench, "
       "match"},
      {{"perft"}, "perft needs a DEPTH"},
      {{"divide"}, "divide needs a DEPTH"},
      {{"moves", "d4"},
       "'d4' is not a move: write it as from-square and to-square, like d4d5 or "
       "h7h8q"},
      {{"perft", "1", "d4e5", "z9z9"},
       "'z9z9' is not a move: its squares take a file a-h and a rank 1-8"},
      {{"moves", "d4d7"},
       "illegal move 'd4d7': d7 is not a legal square for the piece on d4 (move 1)"},
      {{"moves", "d4e5", "d4e5"}, "illegal move 'd4e5': no piece stands on d4 (move 2)"},
      {{"moves", "a6a5"}, "illegal move 'a6a5': no piece stands on a6 (move 1)"},
      {{"moves", "e5e4"},
       "illegal move 'e5e4': the piece on e5 is black's and it is white's turn (move 1)"},
      {{"moves", "d4e5", "a1a2"},
       "illegal move 'a1a2': the piece on a1 is white's and it is black's turn (move 2)"},
      {{"divide", "1", "a5a7", "h4h3", "a7a8"},
       "illegal move 'a7a8': a pawn reaching its last line needs q, r, b or n (move 3)"},
  };
  for (const Case& c : cases) {
    const Outcome o = Cli(c.args);
    EXPECT_EQ(o.code, kExitUsage) << c.err;
    EXPECT_EQ(o.err, std::string("cornerchess-cli: ") + c.err + "\n");
    EXPECT_EQ(o.out, "") << c.err;
  }
  const Outcome afterMate = Cli(With({"moves"}, kMateLine, {"h8g7"}));
  EXPECT_EQ(afterMate.code, kExitUsage);
  EXPECT_EQ(afterMate.err,
            "cornerchess-cli: illegal move 'h8g7': the match has ended (no-move) (move 8)\n");
}

// A move list the game exported reads back as the same moves, before any on
// the command line; a file that cannot be one says where it goes wrong.
TEST_P(CliTest, MovesReadAnExportedMoveListAsTheSameMoves) {
  TempDir dir;
  const auto file = (dir.path() / "moves.txt").string();
  const std::vector<std::string> firstFive(kMateLine.begin(), kMateLine.begin() + 5);
  std::ofstream(file) << move_list_text::Write({"match 4: Kim v/s AI, lose"}, firstFive);
  const Outcome direct = Cli(With({"moves"}, kMateLine));
  const Outcome read = Cli(With({"moves", "--file", file}, {kMateLine[5], kMateLine[6]}));
  EXPECT_EQ(read.code, kExitOk) << read.err;
  EXPECT_EQ(read.out, direct.out);
  EXPECT_NE(read.out.find("terminal:"), std::string::npos);
  EXPECT_EQ(Cli({"perft", "--file", file, "1"}).out, Cli(With({"perft", "1"}, firstFive)).out);

  std::ofstream(dir.path() / "bad.txt") << "# a list\n1. d4e5 e7c7\n2. e5f6 x9\n";
  const Outcome bad = Cli({"moves", "--file", (dir.path() / "bad.txt").string()});
  EXPECT_EQ(bad.code, kExitUsage);
  EXPECT_NE(bad.err.find("bad.txt, line 3: 'x9' is not a move"), std::string::npos) << bad.err;
  EXPECT_EQ(Cli({"moves", "--file", (dir.path() / "none.txt").string()}).code, kExitFailure);
  EXPECT_EQ(Cli({"moves", "--file"}).code, kExitUsage);
  EXPECT_EQ(Cli({"moves", "--file", file, "--file", file}).code, kExitUsage);
}

// The depth is checked before any board opens; the match scene, slower per
// move, stops a ply sooner.
TEST(CliDepthTest, DepthsThatCannotFinishAreRefusedWithTheDeepestAllowed) {
  struct Case {
    std::vector<std::string> args;
    const char* err;
  };
  const Case cases[] = {
      {{"perft", "x"}, "the depth must be a whole number from 0 to 7, not 'x'"},
      {{"perft", "-1"}, "the depth must be a whole number from 0 to 7, not '-1'"},
      {{"perft", "2x"}, "the depth must be a whole number from 0 to 7, not '2x'"},
      {{"perft", ""}, "the depth must be a whole number from 0 to 7, not ''"},
      {{"perft", "-99999999999"},
       "the depth must be a whole number from 0 to 7, not '-99999999999'"},
      {{"perft", "1\x1b[2J"}, "the depth must be a whole number from 0 to 7, not '1\\x1b[2J'"},
      {{"divide", "0"}, "the depth must be a whole number from 1 to 7, not '0'"},
      {{"perft", "8"}, "a depth of 8 would not end in reasonable time; the deepest is 7"},
      {{"divide", "99999999999"},
       "a depth of 99999999999 would not end in reasonable time; the deepest is 7"},
      {{"perft", "--through-match", "x"}, "the depth must be a whole number from 0 to 6, not 'x'"},
      {{"perft", "--through-match", "7"},
       "a depth of 7 would not end in reasonable time; the deepest is 6"},
  };
  for (const Case& c : cases) {
    const Outcome o = RunTool(c.args);
    EXPECT_EQ(o.code, kExitUsage) << c.err;
    EXPECT_EQ(o.err, std::string("cornerchess-cli: ") + c.err + "\n");
    EXPECT_EQ(o.out, "") << c.err;
  }
}

TEST_P(CliTest, HelpListsTheCommands) {
  const Outcome help = Cli({"help"});
  EXPECT_EQ(help.code, kExitOk);
  for (const CliCommand& c : CliCommands()) {
    EXPECT_NE(help.out.find(std::string("cornerchess-cli ") + c.name), std::string::npos);
  }
}

}  // namespace
