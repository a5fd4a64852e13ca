#include "frontend/MoveListText.h"

#include <algorithm>
#include <cctype>

#include "match/Notation.h"

namespace move_list_text {

namespace {

// A pair's number: digits and a full stop.
bool IsMoveNumber(std::string_view word) {
  return word.size() >= 2 && word.back() == '.' &&
         std::all_of(word.begin(), word.end() - 1,
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

}  // namespace

std::string Write(const std::vector<std::string>& about, const std::vector<std::string>& moves) {
  std::string text;
  for (const std::string& line : about) {
    std::string flat = line;
    std::replace(flat.begin(), flat.end(), '\n', ' ');
    text += "# " + flat + "\n";
  }
  for (std::size_t i = 0; i < moves.size(); i += 2) {
    text += std::to_string(i / 2 + 1) + ". " + moves[i];
    if (i + 1 < moves.size()) {
      text += " " + moves[i + 1];
    }
    text += "\n";
  }
  return text;
}

Parsed Read(std::string_view text) {
  Parsed parsed;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    std::size_t at = 0;
    while (at < line.size() && IsBlank(line[at])) {
      ++at;
    }
    if (at < line.size() && line[at] == '#') {
      continue;
    }
    while (at < line.size()) {
      std::size_t stop = at;
      while (stop < line.size() && !IsBlank(line[stop])) {
        ++stop;
      }
      const std::string_view word = line.substr(at, stop - at);
      if (!IsMoveNumber(word)) {
        const MoveParse move = ParseMove(word);
        if (!move) {
          parsed.error = "line " + std::to_string(lineNumber) + ": " + move.error;
          parsed.moves.clear();
          return parsed;
        }
        parsed.moves.push_back(FormatMove(*move.move));
      }
      at = stop;
      while (at < line.size() && IsBlank(line[at])) {
        ++at;
      }
    }
  }
  return parsed;
}

}  // namespace move_list_text
