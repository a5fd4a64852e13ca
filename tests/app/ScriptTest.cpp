#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Script.h"

namespace {

using Kind = ScriptCommand::Kind;

TEST(ScriptTest, ReadsEveryCommandWithItsLineAndArguments) {
  const ScriptParse p = ParseScript(
      "# a bug report\n"
      "\n"
      "wait 30\n"
      "square e2   # the pawn\r\n"
      "click 640.5 +360\n"
      "drag 100 200 300 400 12\n"
      "zoom -2.5\n"
      "key \"Left Shift\"\n"
      "press PlayButton\n"
      "type  Zoë Lund  \n"
      "type \"  spaced \"\n"
      "screenshot \"/tmp/my shots/a.png\"\n"
      "expect PlayerName Zoë Lund\n"
      "expect Score \"\"\n"
      "expect Hash \"C# #1\"\n"
      "mute Music on\n"
      "await 600 OpponentTurnIndicator\n"
      "quit");
  ASSERT_TRUE(p) << p.errorLine << ": " << p.error;
  ASSERT_EQ(p.commands.size(), 16u);
  const auto& c = p.commands;
  EXPECT_EQ(c[0].kind, Kind::Wait);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[0].numbers, std::vector<double>{30});
  EXPECT_EQ(c[1].kind, Kind::Square);
  EXPECT_EQ(c[1].x, 4);
  EXPECT_EQ(c[1].y, 1);
  EXPECT_EQ(c[2].numbers, (std::vector<double>{640.5, 360}));
  EXPECT_EQ(c[3].numbers, (std::vector<double>{100, 200, 300, 400, 12}));
  EXPECT_EQ(c[4].numbers, std::vector<double>{-2.5});
  EXPECT_EQ(c[5].name, "Left Shift");
  EXPECT_EQ(c[6].name, "PlayButton");
  EXPECT_EQ(c[7].text, "Zoë Lund");
  EXPECT_EQ(c[8].text, "  spaced ");
  EXPECT_EQ(c[9].name, "/tmp/my shots/a.png");
  EXPECT_EQ(c[10].name, "PlayerName");
  EXPECT_EQ(c[10].text, "Zoë Lund");
  EXPECT_EQ(c[11].text, "");
  EXPECT_EQ(c[12].text, "C# #1") << "a quoted # is text";
  EXPECT_EQ(c[13].kind, Kind::Mute);
  EXPECT_EQ(c[13].name, "Music");
  EXPECT_EQ(c[13].text, "on");
  EXPECT_EQ(c[14].kind, Kind::Await);
  EXPECT_EQ(c[14].numbers, std::vector<double>{600});
  EXPECT_EQ(c[14].name, "OpponentTurnIndicator");
  EXPECT_EQ(c[15].kind, Kind::Quit);
  EXPECT_EQ(c[15].line, 18);
}

TEST(ScriptTest, SquaresRunFromA1ToH8) {
  const ScriptParse p = ParseScript("square a1\nsquare h8\nsquare d5");
  ASSERT_TRUE(p);
  EXPECT_EQ(std::make_pair(p.commands[0].x, p.commands[0].y), std::make_pair(0, 0));
  EXPECT_EQ(std::make_pair(p.commands[1].x, p.commands[1].y), std::make_pair(7, 7));
  EXPECT_EQ(std::make_pair(p.commands[2].x, p.commands[2].y), std::make_pair(3, 4));
}

TEST(ScriptTest, AnEmptyOrCommentOnlyScriptHasNoCommands) {
  for (const char* text : {"", "\n\n", "# nothing\n   # more\n"}) {
    const ScriptParse p = ParseScript(text);
    EXPECT_TRUE(p) << text;
    EXPECT_TRUE(p.commands.empty()) << text;
  }
}

TEST(ScriptTest, TheFirstBadLineStopsTheParseWithItsNumberAndOneClearLine) {
  const struct {
    const char* script;
    int line;
    const char* error;
  } cases[] = {
      {"jump 3", 1, "unknown command 'jump'"},
      {"wait 1\nWait 2", 2, "unknown command 'Wait'"},
      {"square", 1, "missing argument (square SQ)"},
      {"square i1", 1, "'i1' is no square: a1 to h8 (square SQ)"},
      {"square e9", 1, "'e9' is no square: a1 to h8 (square SQ)"},
      {"square E2", 1, "'E2' is no square: a1 to h8 (square SQ)"},
      {"square e2 e4", 1, "too many arguments: 'e4' (square SQ)"},
      {"click 10", 1, "missing argument (click X Y)"},
      {"click 10 ten", 1, "'ten' is not a number (click X Y)"},
      {"click 10 nan", 1, "'nan' is not a number (click X Y)"},
      {"click 10 inf", 1, "'inf' is not a number (click X Y)"},
      {"click 1 2 3", 1, "too many arguments: '3' (click X Y)"},
      {"wait", 1, "missing argument (wait N)"},
      {"wait 2.5", 1, "'2.5' is not a whole number of frames (wait N)"},
      {"wait -1", 1, "'-1' is not a whole number of frames (wait N)"},
      {"wait 1e12", 1, "'1e+12' is not a whole number of frames (wait N)"},
      {"drag 1 2 3 4", 1, "missing argument (drag X0 Y0 X1 Y1 N)"},
      {"drag 1 2 3 4 0", 1, "'0' is not a whole number of frames (1 or more) (drag X0 Y0 X1 Y1 N)"},
      {"zoom", 1, "missing argument (zoom STEPS)"},
      {"zoom in", 1, "'in' is not a number (zoom STEPS)"},
      {"key", 1, "missing argument (key NAME)"},
      {"key Escape F11", 1, "too many arguments: 'F11' (key NAME)"},
      {"press", 1, "missing argument (press NAME)"},
      {"press \"\"", 1, "missing argument (press NAME)"},
      {"press \"Main Camera", 1, "a double quote is not closed"},
      {"type", 1, "missing argument (type TEXT)"},
      {"type # just a comment", 1, "missing argument (type TEXT)"},
      {"screenshot", 1, "missing argument (screenshot PATH)"},
      {"expect PlayerName", 1, "missing argument (expect NAME TEXT)"},
      {"write FriendCode", 1, "missing argument (write NAME PATH)"},
      {"write FriendCode a b", 1, "too many arguments: 'b' (write NAME PATH)"},
      {"mute Music", 1, "missing argument (mute NAME on|off)"},
      {"mute Music loud", 1, "'loud' is neither on nor off (mute NAME on|off)"},
      {"mute Music on now", 1, "too many arguments: 'now' (mute NAME on|off)"},
      {"await 0 Music", 1, "'0' is not a whole number of frames (1 or more) (await N NAME)"},
      {"await 10", 1, "missing argument (await N NAME)"},
      {"quit now", 1, "too many arguments: 'now' (quit)"},
      {"\n\n# fine\nwait 1\n\x01", 5, "unknown command '\x01'"},
  };
  for (const auto& c : cases) {
    const ScriptParse p = ParseScript(c.script);
    EXPECT_FALSE(p) << c.script;
    EXPECT_EQ(p.errorLine, c.line) << c.script;
    EXPECT_EQ(p.error, c.error) << c.script;
    EXPECT_TRUE(p.commands.empty()) << c.script << ": nothing half-read runs";
  }
}

TEST(ScriptTest, ErrorsNameTheFileAndLine) {
  EXPECT_EQ(ScriptError("bug.txt", 7, "unknown command 'x'"), "bug.txt:7: unknown command 'x'");
  // The script's words come back escaped and capped, never as terminal codes.
  const ScriptParse bad = ParseScript("key Escape\n\x1b[2Jclear " + std::string(5000, 'x') + "\n");
  ASSERT_FALSE(bad);
  const std::string shown = ScriptError("bug.txt", bad.errorLine, bad.error);
  EXPECT_TRUE(shown.starts_with("bug.txt:2: unknown command '\\x1b[2Jclear'")) << shown;
  EXPECT_EQ(shown.find('\x1b'), std::string::npos);
}

}  // namespace
