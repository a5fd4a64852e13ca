// Script files: any bytes either parse into commands whose arguments the runner
// can use as they are, or stop at one line of the text with a reason. A script
// that parses, written back out command by command, parses to the same commands.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "app/Script.h"

namespace {

using Kind = ScriptCommand::Kind;

std::string Number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

// A name or text in quotes, which keeps spaces and '#'; none when it holds a
// quote itself, which no script can write inside quotes.
std::optional<std::string> Quoted(const std::string& s) {
  if (s.find('"') != std::string::npos) {
    return std::nullopt;
  }
  return "\"" + s + "\"";
}

// The command as a script line, or none when it cannot be written back.
std::optional<std::string> Line(const ScriptCommand& c) {
  auto numbers = [&](const char* word) {
    std::string line = word;
    for (double n : c.numbers) {
      line += " " + Number(n);
    }
    return line;
  };
  switch (c.kind) {
    case Kind::Wait:
      return numbers("wait");
    case Kind::Click:
      return numbers("click");
    case Kind::Drag:
      return numbers("drag");
    case Kind::Zoom:
      return numbers("zoom");
    case Kind::Square:
      return std::string("square ") + static_cast<char>('a' + c.x) + static_cast<char>('1' + c.y);
    case Kind::Key:
    case Kind::Press:
    case Kind::Screenshot: {
      const auto name = Quoted(c.name);
      const char* word = c.kind == Kind::Key     ? "key "
                         : c.kind == Kind::Press ? "press "
                                                 : "screenshot ";
      return name ? std::optional(word + *name) : std::nullopt;
    }
    case Kind::Type: {
      const auto text = Quoted(c.text);
      return text ? std::optional("type " + *text) : std::nullopt;
    }
    case Kind::Expect: {
      const auto name = Quoted(c.name);
      const auto text = Quoted(c.text);
      return name && text ? std::optional("expect " + *name + " " + *text) : std::nullopt;
    }
    case Kind::Write: {
      const auto name = Quoted(c.name);
      const auto path = Quoted(c.text);
      return name && path ? std::optional("write " + *name + " " + *path) : std::nullopt;
    }
    case Kind::Mute: {
      const auto name = Quoted(c.name);
      return name ? std::optional("mute " + *name + " " + c.text) : std::nullopt;
    }
    case Kind::Await: {
      const auto name = Quoted(c.name);
      return name ? std::optional(numbers("await") + " " + *name) : std::nullopt;
    }
    case Kind::Quit:
      return "quit";
  }
  return std::nullopt;
}

bool Same(const ScriptCommand& a, const ScriptCommand& b) {
  return a.kind == b.kind && a.numbers == b.numbers && a.x == b.x && a.y == b.y &&
         a.name == b.name && a.text == b.text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  const ScriptParse p = ParseScript(text);
  if (!p) {
    FUZZ_CHECK(p.errorLine >= 1 && p.errorLine <= lines);
    FUZZ_CHECK(!p.error.empty() && p.error.find('\n') == std::string::npos);
    FUZZ_CHECK(p.commands.empty());
    return 0;
  }
  int last = 0;
  for (const ScriptCommand& c : p.commands) {
    FUZZ_CHECK(c.line > last && c.line <= lines);
    last = c.line;
    for (double n : c.numbers) {
      FUZZ_CHECK(std::isfinite(n));
    }
    switch (c.kind) {
      case Kind::Wait:
        FUZZ_CHECK(c.numbers.size() == 1 && c.numbers[0] >= 0 && c.numbers[0] <= 2e9 &&
                   c.numbers[0] == std::floor(c.numbers[0]));
        break;
      case Kind::Await:
        FUZZ_CHECK(c.numbers.size() == 1 && c.numbers[0] >= 1 && c.numbers[0] <= 2e9 &&
                   c.numbers[0] == std::floor(c.numbers[0]) && !c.name.empty());
        break;
      case Kind::Drag:
        FUZZ_CHECK(c.numbers.size() == 5 && c.numbers[4] >= 1 && c.numbers[4] <= 2e9 &&
                   c.numbers[4] == std::floor(c.numbers[4]));
        break;
      case Kind::Click:
        FUZZ_CHECK(c.numbers.size() == 2);
        break;
      case Kind::Zoom:
        FUZZ_CHECK(c.numbers.size() == 1);
        break;
      case Kind::Square:
        FUZZ_CHECK(c.x >= 0 && c.x < 8 && c.y >= 0 && c.y < 8);
        break;
      case Kind::Key:
      case Kind::Press:
      case Kind::Screenshot:
      case Kind::Expect:
        FUZZ_CHECK(!c.name.empty());
        break;
      case Kind::Write:
        FUZZ_CHECK(!c.name.empty() && !c.text.empty());
        break;
      case Kind::Mute:
        FUZZ_CHECK(!c.name.empty() && (c.text == "on" || c.text == "off"));
        break;
      default:
        break;
    }
  }

  std::string again;
  for (const ScriptCommand& c : p.commands) {
    const auto line = Line(c);
    if (!line) {
      return 0;
    }
    again += *line + "\n";
  }
  const ScriptParse reparsed = ParseScript(again);
  FUZZ_CHECK(reparsed);
  FUZZ_CHECK(reparsed.commands.size() == p.commands.size());
  for (std::size_t i = 0; i < p.commands.size(); ++i) {
    FUZZ_CHECK(Same(p.commands[i], reparsed.commands[i]));
  }
  return 0;
}
