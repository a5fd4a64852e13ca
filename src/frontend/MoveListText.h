#pragma once

#include <string>
#include <string_view>
#include <vector>

// A match's moves as text for people and the rules tool: comment lines start
// with '#'; other lines hold moves in the rules tool's notation, numbered by
// pairs ("1. d4e5 f6e5"), played from the initial position, white first.
namespace move_list_text {

// The text of `moves`, after a comment line for each of `about`.
std::string Write(const std::vector<std::string>& about, const std::vector<std::string>& moves);

// The moves of such a text, or one line saying what is wrong and where.
struct Parsed {
  std::vector<std::string> moves;
  std::string error;  // empty when the text was read
};
Parsed Read(std::string_view text);

}  // namespace move_list_text
