#pragma once

#include <string>
#include <string_view>
#include <vector>

// The commands of a script file (cornerchess --script FILE), one per line.
// `#` outside double quotes starts a comment; blank lines are skipped. A NAME
// or PATH with spaces is written in double quotes; the TEXT of type and expect
// is the rest of the line, its quotes dropped when it is quoted as a whole (so
// `expect Name ""` expects an empty text).
struct ScriptCommand {
  enum class Kind {
    Wait,
    Square,
    Click,
    Drag,
    Zoom,
    Key,
    Press,
    Type,
    Screenshot,
    Expect,
    Write,
    Mute,
    Await,
    Quit
  };
  Kind kind = Kind::Wait;
  int line = 0;                 // 1-based, in the file
  std::vector<double> numbers;  // wait N; click X Y; drag X0 Y0 X1 Y1 N; zoom STEPS; await N
  int x = 0, y = 0;             // square: a1 is (0, 0)
  std::string name;             // key, press, screenshot (the path), expect, write, mute, await
  std::string text;             // type, expect; write: the path; mute: "on" or "off"
};

struct ScriptParse {
  std::vector<ScriptCommand> commands;
  int errorLine = 0;  // 0 when the script was understood
  std::string error;  // what is wrong with that line
  explicit operator bool() const { return errorLine == 0; }
};

// Pure: reads the whole script or stops at its first bad line.
ScriptParse ParseScript(std::string_view text);

// "FILE:LINE: message", the one line a script error is reported in.
std::string ScriptError(std::string_view file, int line, std::string_view message);
