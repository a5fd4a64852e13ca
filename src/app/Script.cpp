#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>

#include "engine/Log.h"

namespace {

using Kind = ScriptCommand::Kind;

// About a year of frames at 60 a second: enough for any wait, and exact in a long.
constexpr double kMostFrames = 2e9;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && IsSpace(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

// The line without its comment; false when a quote is left open.
bool StripComment(std::string_view& line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      quoted = !quoted;
    } else if (line[i] == '#' && !quoted) {
      line = line.substr(0, i);
      break;
    }
  }
  line = Trim(line);
  return !quoted;
}

// The next word of `rest`, or a quoted run without its quotes.
std::optional<std::string> NextWord(std::string_view& rest) {
  rest = Trim(rest);
  if (rest.empty()) {
    return std::nullopt;
  }
  std::size_t end = 0;
  std::string word;
  if (rest.front() == '"') {
    end = rest.find('"', 1);
    word = std::string(rest.substr(1, end - 1));
    ++end;
  } else {
    while (end < rest.size() && !IsSpace(rest[end])) {
      ++end;
    }
    word = std::string(rest.substr(0, end));
  }
  rest.remove_prefix(end);
  return word;
}

// The rest of the line as a text; a text quoted as a whole loses its quotes.
std::string RestText(std::string_view rest) {
  rest = Trim(rest);
  if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"' &&
      rest.substr(1, rest.size() - 2).find('"') == std::string_view::npos) {
    rest = rest.substr(1, rest.size() - 2);
  }
  return std::string(rest);
}

std::optional<double> Number(std::string_view word) {
  if (!word.empty() && word.front() == '+') {
    word.remove_prefix(1);
  }
  double value = 0;
  auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (word.empty() || ec != std::errc{} || end != word.data() + word.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

struct Syntax {
  const char* word;
  Kind kind;
  const char* usage;
};

constexpr Syntax kCommands[] = {
    {"wait", Kind::Wait, "wait N"},
    {"square", Kind::Square, "square SQ"},
    {"click", Kind::Click, "click X Y"},
    {"drag", Kind::Drag, "drag X0 Y0 X1 Y1 N"},
    {"zoom", Kind::Zoom, "zoom STEPS"},
    {"key", Kind::Key, "key NAME"},
    {"press", Kind::Press, "press NAME"},
    {"type", Kind::Type, "type TEXT"},
    {"screenshot", Kind::Screenshot, "screenshot PATH"},
    {"expect", Kind::Expect, "expect NAME TEXT"},
    {"write", Kind::Write, "write NAME PATH"},
    {"mute", Kind::Mute, "mute NAME on|off"},
    {"await", Kind::Await, "await N NAME"},
    {"quit", Kind::Quit, "quit"},
};

// Reads the arguments of one command from `rest`; returns an error or "".
std::string ReadArguments(const Syntax& syntax, std::string_view rest, ScriptCommand& c) {
  const std::string usage = std::string("(") + syntax.usage + ")";
  auto missing = [&] { return "missing argument " + usage; };
  auto numbers = [&](int count) -> std::string {
    for (int i = 0; i < count; ++i) {
      const auto word = NextWord(rest);
      if (!word) {
        return missing();
      }
      const auto n = Number(*word);
      if (!n) {
        return "'" + *word + "' is not a number " + usage;
      }
      c.numbers.push_back(*n);
    }
    return "";
  };
  auto whole = [&](std::size_t at, double least) -> std::string {
    const double v = c.numbers[at];
    if (v != std::floor(v) || v < least || v > kMostFrames) {
      std::ostringstream shown;
      shown << v;
      return "'" + shown.str() + "' is not a whole number of frames" +
             (least > 0 ? " (1 or more) " : " ") + usage;
    }
    return "";
  };
  std::string error;
  switch (syntax.kind) {
    case Kind::Wait:
      if ((error = numbers(1)).empty()) {
        error = whole(0, 0);
      }
      break;
    case Kind::Click:
      error = numbers(2);
      break;
    case Kind::Await: {
      if (!(error = numbers(1)).empty() || !(error = whole(0, 1)).empty()) {
        break;
      }
      const auto word = NextWord(rest);
      if (!word || word->empty()) {
        return missing();
      }
      c.name = *word;
      break;
    }
    case Kind::Drag:
      if ((error = numbers(5)).empty()) {
        error = whole(4, 1);
      }
      break;
    case Kind::Zoom:
      error = numbers(1);
      break;
    case Kind::Square: {
      const auto word = NextWord(rest);
      if (!word) {
        return missing();
      }
      // As the rules tool writes squares: a file letter and a rank digit, a1 = (0, 0).
      const std::string& sq = *word;
      if (sq.size() != 2 || sq[0] < 'a' || sq[0] > 'h' || sq[1] < '1' || sq[1] > '8') {
        return "'" + sq + "' is no square: a1 to h8 " + usage;
      }
      c.x = sq[0] - 'a';
      c.y = sq[1] - '1';
      break;
    }
    case Kind::Key:
    case Kind::Press:
    case Kind::Screenshot: {
      const auto word = NextWord(rest);
      if (!word || word->empty()) {
        return missing();
      }
      c.name = *word;
      break;
    }
    case Kind::Expect: {
      const auto word = NextWord(rest);
      if (!word || word->empty() || Trim(rest).empty()) {
        return missing();
      }
      c.name = *word;
      c.text = RestText(rest);
      return "";
    }
    case Kind::Write: {
      const auto word = NextWord(rest);
      const auto path = NextWord(rest);
      if (!word || word->empty() || !path || path->empty()) {
        return missing();
      }
      c.name = *word;
      c.text = *path;
      break;
    }
    case Kind::Mute: {
      const auto word = NextWord(rest);
      const auto state = NextWord(rest);
      if (!word || word->empty() || !state) {
        return missing();
      }
      if (*state != "on" && *state != "off") {
        return "'" + *state + "' is neither on nor off " + usage;
      }
      c.name = *word;
      c.text = *state;
      break;
    }
    case Kind::Type:
      if (Trim(rest).empty()) {
        return missing();
      }
      c.text = RestText(rest);
      return "";
    case Kind::Quit:
      break;
  }
  if (!error.empty()) {
    return error;
  }
  if (const auto extra = NextWord(rest)) {
    return "too many arguments: '" + *extra + "' " + usage;
  }
  return "";
}

}  // namespace

ScriptParse ParseScript(std::string_view text) {
  ScriptParse result;
  int lineNo = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t nl = text.find('\n', pos);
    std::string_view line = text.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
    pos = nl == std::string_view::npos ? text.size() : nl + 1;
    ++lineNo;
    auto fail = [&](std::string message) {
      result.commands.clear();
      result.errorLine = lineNo;
      result.error = std::move(message);
      return result;
    };
    if (!StripComment(line)) {
      return fail("a double quote is not closed");
    }
    if (line.empty()) {
      continue;
    }
    std::string_view rest = line;
    const std::string word = *NextWord(rest);
    const Syntax* syntax = nullptr;
    for (const Syntax& s : kCommands) {
      if (word == s.word) {
        syntax = &s;
      }
    }
    if (!syntax) {
      return fail("unknown command '" + word + "'");
    }
    ScriptCommand c;
    c.kind = syntax->kind;
    c.line = lineNo;
    if (std::string error = ReadArguments(*syntax, rest, c); !error.empty()) {
      return fail(std::move(error));
    }
    result.commands.push_back(std::move(c));
  }
  return result;
}

std::string ScriptError(std::string_view file, int line, std::string_view message) {
  // The message quotes the script's own words: escaped, they cannot steer the terminal.
  return engine::Log::Escape(file, 1024) + ":" + std::to_string(line) + ": " +
         engine::Log::Escape(message, 400);
}
